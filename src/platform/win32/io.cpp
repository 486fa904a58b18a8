#include "platform/win32/io.hpp"

#include <algorithm>
#include <functional>
#include <string>

namespace korv::win32 {

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  // The mode itself is not used; that it can be read is the answer.
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

HANDLE OpenConsoleScreen() {
  // CONOUT$ names the console's screen buffer even when standard output is redirected. The caller
  // owns the handle returned.
  const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                    nullptr);
  if (screen == INVALID_HANDLE_VALUE) return nullptr;
  if (!IsConsole(screen)) {
    CloseHandle(screen);
    return nullptr;
  }
  return screen;
}

std::int64_t DiskFileOffset(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return -1;
  if (GetFileType(handle) != FILE_TYPE_DISK) return -1;
  LARGE_INTEGER none{};
  LARGE_INTEGER offset{};
  // A move by zero from the current position changes nothing and reports the offset.
  if (!SetFilePointerEx(handle, none, &offset, FILE_CURRENT)) return -1;
  return offset.QuadPart;
}

void SetFileOffset(HANDLE handle, std::int64_t offset) {
  LARGE_INTEGER to{};
  to.QuadPart = offset;
  SetFilePointerEx(handle, to, nullptr, FILE_BEGIN);
}

bool BytesWaiting(HANDLE handle) {
  DWORD waiting = 0;
  return GetFileType(handle) == FILE_TYPE_PIPE &&
         PeekNamedPipe(handle, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0;
}

int ReadSome(HANDLE handle, void* buffer, DWORD capacity) {
  DWORD got = 0;
  if (ReadFile(handle, buffer, capacity, &got, nullptr)) return static_cast<int>(got);
  const DWORD error = GetLastError();
  // A pipe whose writer has closed it ends like a file.
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
  return -1;
}

bool ReaderGone(DWORD error) {
  // A pipe that is being closed (232), ended (109), or no longer has its
  // other end (233, as wine reports a reader that has gone).
  return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE ||
         error == ERROR_PIPE_NOT_CONNECTED;
}

DWORD WriteAll(HANDLE handle, std::string_view bytes, const std::function<void()>& wrote) {
  // A closed standard output has no handle at all.
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    return bytes.empty() ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
  }
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min(bytes.size(), kWritePiece));
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr)) {
      const DWORD error = GetLastError();
      return error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error;
    }
    // A write that takes nothing and says no error would be made forever.
    if (written == 0) return ERROR_WRITE_FAULT;
    bytes.remove_prefix(written);
    if (wrote) wrote();
  }
  return ERROR_SUCCESS;
}

DWORD WriteText(HANDLE handle, std::string_view text) {
  if (!IsConsole(handle)) return WriteAll(handle, text);
  const auto length = static_cast<int>(text.size());
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  wide.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), length)));
  DWORD written = 0;
  if (WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) {
    return ERROR_SUCCESS;
  }
  const DWORD error = GetLastError();
  return error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error;
}

std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // The system's texts end in CR LF, and a few are more than one line: one
  // space for each run of line ends and spaces.
  std::wstring wide;
  for (DWORD i = 0; i < length; ++i) {
    const bool space = text[i] == L'\r' || text[i] == L'\n' || text[i] == L'\t' || text[i] == L' ';
    if (!space) {
      wide.push_back(text[i]);
    } else if (!wide.empty() && wide.back() != L' ') {
      wide.push_back(L' ');
    }
  }
  if (text != nullptr) LocalFree(text);
  if (!wide.empty() && wide.back() == L' ') wide.pop_back();
  if (wide.empty()) return "error " + std::to_string(error);
  const int wideLength = static_cast<int>(wide.size());
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

void PauseBriefly() { Sleep(200); }

void SoundBell(HANDLE screen) {
  // The console's own bell, not Beep: Beep holds the caller for the whole
  // sound, so that a held key that beeps at every repeat would queue seconds
  // of sound in front of the keys typed after it. The console sounds its
  // bell on its own (the classic console's system sound, Windows Terminal's
  // bell) and the write returns at once.
  DWORD written = 0;
  WriteConsoleW(screen, L"\a", 1, &written, nullptr);
}

}  // namespace korv::win32

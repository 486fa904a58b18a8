/*
 * Wraps the Win32 handle calls and reduces their errors to the few outcomes that callers tell
 * apart: nullptr, -1, 0 at an end, or a WriteResult.
 */
#include "platform/win32/io.hpp"

#include <algorithm>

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

int ReadSome(HANDLE handle, void* buffer, DWORD capacity) {
  DWORD got = 0;
  if (ReadFile(handle, buffer, capacity, &got, nullptr)) return static_cast<int>(got);
  const DWORD error = GetLastError();
  // A pipe whose writer has closed it ends like a file.
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
  return -1;
}

WriteResult WriteAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    // At most 1 MiB a call, which fits a DWORD whatever the size: 2.5 MiB take three calls if each
    // chunk is accepted whole.
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr)) {
      const DWORD error = GetLastError();
      return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE ? WriteResult::kReaderGone
                                                                   : WriteResult::kFailed;
    }
    // Without this, a handle that accepts nothing yet reports success would keep the loop running
    // for ever.
    if (written == 0) return WriteResult::kFailed;
    bytes.remove_prefix(written);
  }
  return WriteResult::kWritten;
}

void PauseBriefly() { Sleep(200); }

void SoundBell() { Beep(800, 200); }

}  // namespace korv::win32

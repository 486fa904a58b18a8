// Runs a program in the console it runs in and writes the console's settings
// before and after into a report, one line each: the keyboard's and the
// screen buffer's modes, the code pages, the cursor's size and visibility
// and the colours of the text. So it shows that the program gave the
// console back as it found it. Ctrl-C and Ctrl-Break are the program's, not
// the probe's.
//
// Usage: console_probe REPORT PROGRAM
// Exit status: the program's; 2 when the probe cannot do its part.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The probe itself goes on: Ctrl-C and Ctrl-Break are the program's.
BOOL WINAPI LeaveToTheProgram(DWORD) { return TRUE; }

bool Settings(std::string& line) {
  const HANDLE keyboard = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      0, nullptr);
  const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                    nullptr);
  DWORD keyboardMode = 0;
  DWORD screenMode = 0;
  CONSOLE_CURSOR_INFO cursor{};
  CONSOLE_SCREEN_BUFFER_INFO info{};
  const bool read = GetConsoleMode(keyboard, &keyboardMode) &&
                    GetConsoleMode(screen, &screenMode) && GetConsoleCursorInfo(screen, &cursor) &&
                    GetConsoleScreenBufferInfo(screen, &info);
  CloseHandle(keyboard);
  CloseHandle(screen);
  if (!read) return false;
  char text[160];
  std::snprintf(text, sizeof text,
                "keyboard %lx screen %lx cp %u %u cursor %lu %d attributes %x\r\n", keyboardMode,
                screenMode, GetConsoleCP(), GetConsoleOutputCP(), cursor.dwSize,
                cursor.bVisible ? 1 : 0, info.wAttributes);
  line += text;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  SetConsoleCtrlHandler(LeaveToTheProgram, TRUE);
  std::string report;
  if (!Settings(report)) return 2;
  std::string commandLine = std::string("\"") + argv[2] + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return 2;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 2;
  GetExitCodeProcess(process.hProcess, &status);
  if (!Settings(report)) return 2;
  const HANDLE file = CreateFileA(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  if (file == INVALID_HANDLE_VALUE ||
      !WriteFile(file, report.data(), static_cast<DWORD>(report.size()), &written, nullptr)) {
    return 2;
  }
  CloseHandle(file);
  return static_cast<int>(status);
}

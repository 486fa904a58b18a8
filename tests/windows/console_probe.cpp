// Runs a program in the console it runs in and writes the console's settings
// before and after into a report, one line each: the keyboard's and the
// screen buffer's modes, the code pages, the cursor's size and visibility
// and the colours of the text. So it shows that the program gave the
// console back as it found it. A third line tells what the window holds
// from the cursor down after the program: "below blank" and the attributes
// of those cells when they are all blanks, else "below text". Ctrl-C and
// Ctrl-Break are the program's, not the probe's.
//
// Before the program runs, --attributes HEX sets the colours of the text
// and --quick-edit switches the keyboard's quick edit mode on, as a user's
// console may have them.
//
// Usage: console_probe [--attributes HEX] [--quick-edit] REPORT PROGRAM [ARGUMENT...]
// Exit status: the program's; 2 when the probe cannot do its part.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// The probe itself goes on: Ctrl-C and Ctrl-Break are the program's.
BOOL WINAPI LeaveToTheProgram(DWORD) { return TRUE; }

// The console's keyboard (CONIN$) or screen buffer (CONOUT$).
HANDLE OpenConsole(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

bool Settings(std::string& line) {
  const HANDLE keyboard = OpenConsole(L"CONIN$");
  const HANDLE screen = OpenConsole(L"CONOUT$");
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

// The cells from the cursor to the bottom of the window.
bool Below(std::string& line) {
  const HANDLE screen = OpenConsole(L"CONOUT$");
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(screen, &info)) return false;
  const int width = info.dwSize.X;
  bool blank = true;
  std::set<WORD> attributes;
  for (int y = info.dwCursorPosition.Y; y <= info.srWindow.Bottom; ++y) {
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(width));
    SMALL_RECT area{0, static_cast<SHORT>(y), static_cast<SHORT>(width - 1), static_cast<SHORT>(y)};
    if (!ReadConsoleOutputW(screen, cells.data(), COORD{static_cast<SHORT>(width), 1},
                            COORD{0, 0}, &area)) {
      return false;
    }
    for (int x = y == info.dwCursorPosition.Y ? info.dwCursorPosition.X : 0; x < width; ++x) {
      blank = blank && cells[static_cast<std::size_t>(x)].Char.UnicodeChar == L' ';
      attributes.insert(cells[static_cast<std::size_t>(x)].Attributes);
    }
  }
  CloseHandle(screen);
  if (!blank) {
    line += "below text\r\n";
    return true;
  }
  line += "below blank";
  char text[16];
  for (const WORD attribute : attributes) {
    std::snprintf(text, sizeof text, " %x", attribute);
    line += text;
  }
  line += "\r\n";
  return true;
}

bool SetUp(bool quickEdit, const char* attributes) {
  const HANDLE keyboard = OpenConsole(L"CONIN$");
  const HANDLE screen = OpenConsole(L"CONOUT$");
  DWORD mode = 0;
  bool done = GetConsoleMode(keyboard, &mode);
  if (quickEdit) {
    done = done && SetConsoleMode(keyboard, mode | ENABLE_EXTENDED_FLAGS | ENABLE_QUICK_EDIT_MODE);
  }
  if (attributes != nullptr) {
    done = done && SetConsoleTextAttribute(
                       screen, static_cast<WORD>(std::strtoul(attributes, nullptr, 16)));
  }
  CloseHandle(keyboard);
  CloseHandle(screen);
  return done;
}

}  // namespace

int main(int argc, char** argv) {
  bool quickEdit = false;
  const char* attributes = nullptr;
  int first = 1;
  for (; first < argc && argv[first][0] == '-'; ++first) {
    const std::string option = argv[first];
    if (option == "--quick-edit") {
      quickEdit = true;
    } else if (option == "--attributes" && first + 1 < argc) {
      attributes = argv[++first];
    } else {
      return 2;
    }
  }
  if (argc - first < 2) return 2;
  const char* reportPath = argv[first];
  SetConsoleCtrlHandler(LeaveToTheProgram, TRUE);
  if (!SetUp(quickEdit, attributes)) return 2;
  std::string report;
  if (!Settings(report)) return 2;
  std::string commandLine;
  for (int i = first + 1; i < argc; ++i) {
    commandLine += std::string(i > first + 1 ? " " : "") + "\"" + argv[i] + "\"";
  }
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
  if (!Settings(report) || !Below(report)) return 2;
  const HANDLE file = CreateFileA(reportPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  if (file == INVALID_HANDLE_VALUE ||
      !WriteFile(file, report.data(), static_cast<DWORD>(report.size()), &written, nullptr)) {
    return 2;
  }
  CloseHandle(file);
  return static_cast<int>(status);
}

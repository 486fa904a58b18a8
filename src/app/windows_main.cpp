// The program in a Windows console: the providers are made here and the run
// started. The keyboard is the console's when standard input is, the screen
// the console's screen buffer when standard output is (or, with standard
// output redirected, the screen buffer of the console that the keyboard
// belongs to); the cell grid takes the size of the buffer's window.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.hpp"
#include "app/run.hpp"
#include "app/usage.hpp"
#include "explain/explain_run.hpp"
#include "explain/explain_text.hpp"
#include "console/display.hpp"
#include "platform/win32/console_keyboard.hpp"
#include "platform/win32/console_screen.hpp"
#include "platform/win32/ctrl_events.hpp"
#include "platform/win32/io.hpp"
#include "platform/win32/windows_system.hpp"

namespace {

// An argument as UTF-8, the form the command line is read in and written
// back in; the console gives it in UTF-16.
std::string Utf8Of(const wchar_t* argument) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, argument, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return "";
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, argument, -1, text.data(), size, nullptr, nullptr);
  text.pop_back();  // the closing zero
  return text;
}

// The text on standard output: status 0, or the end of a write error, as
// the run's output ends.
int Answer(std::string_view text) {
  const DWORD error = korv::win32::WriteText(GetStdHandle(STD_OUTPUT_HANDLE), text);
  if (error != ERROR_SUCCESS) korv::win32::ctrl::EndByWriteError(error);
  return 0;
}

// The width of the console window that standard output is, or 0. The C
// library's streams, which the explanation is written to, end its lines in
// CR LF.
int OutputColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

}  // namespace

// The arguments as the console gave them, in UTF-16 (wmain): a character
// outside the ANSI code page comes whole, and goes back whole.
int wmain(int argc, wchar_t** wideArguments) {
  using namespace korv;
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(Utf8Of(wideArguments[i]));
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  switch (const CommandLine line = ReadCommandLine(argc, argv.data()); line.ask) {
    case CommandLine::Ask::kHelp:
      return Answer(UsageText(Edition::kWindows, "\r\n"));
    case CommandLine::Ask::kVersion:
      return Answer(VersionText("\r\n"));
    case CommandLine::Ask::kWrong:
      win32::WriteText(GetStdHandle(STD_ERROR_HANDLE), WrongArgumentText(line.wrong, "\r\n"));
      return 2;
    case CommandLine::Ask::kExplain:
      return explain::RunExplain(line.sizes, line.json,
                                 explain::TextWidth(std::getenv("COLUMNS"), OutputColumns()),
                                 stdin, stdout, stderr);
    case CommandLine::Ask::kRun:
      break;
  }

  const win32::StandardStreams streams = win32::FindStandardStreams();
  win32::ctrl::Install(streams.inputIsConsole);
  win32::ConsoleHandles console;
  if (streams.inputIsConsole) console.keyboard = streams.input;
  if (streams.outputIsConsole) {
    console.screen = streams.output;
  } else if (streams.inputIsConsole) {
    // The texts go to the file; the screen is the keyboard's console.
    console.screen = win32::OpenConsoleScreen();
  }
  win32::ctrl::Take(console);

  Display grid(win32::ModeOfWindow(console.screen));
  win32::ConsoleScreen screen(grid, console.screen);
  win32::ConsoleKeyboard keyboard(console.keyboard, screen);
  win32::WindowsSystem system(streams, screen);
  const int status = RunProgram(system, grid, keyboard);
  system.Finish();
  // The last picture stays in the console; its settings are given back.
  screen.Present();
  win32::ctrl::GiveBack();
  return status;
}

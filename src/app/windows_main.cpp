// The program in a Windows console: the providers are made here and the run
// started. The keyboard is the console's when standard input is, the screen
// the console's screen buffer when standard output is (or, with standard
// output redirected, the screen buffer of the console that the keyboard
// belongs to); the cell grid takes the size of the buffer's window.
#include <windows.h>

#include <string>
#include <string_view>

#include "app/command_line.hpp"
#include "app/run.hpp"
#include "console/display.hpp"
#include "platform/win32/console_keyboard.hpp"
#include "platform/win32/console_screen.hpp"
#include "platform/win32/ctrl_events.hpp"
#include "platform/win32/io.hpp"
#include "platform/win32/windows_system.hpp"

#ifndef KORV_VERSION
#define KORV_VERSION "unknown"
#endif

namespace {

constexpr std::string_view kUsage =
    "Usage: korv [-h | --help | --version]\r\n"
    "\r\n"
    "korv advises on the take-away game with piles of matches: type the number\r\n"
    "of piles and the matches in each, and it shows every winning move, or its\r\n"
    "best try from a losing position. Answer 1 to \"Press 1 to stop?\" to end.\r\n"
    "\r\n"
    "Keys: Enter accepts the answer; Backspace, Del, Left, Right, Home, End,\r\n"
    "Ins and Esc edit it; Ctrl-T shows the function-key line; Ctrl-C or\r\n"
    "Ctrl-Break ends korv with *Break*.\r\n"
    "\r\n"
    "Standard input that is not the console is read as keystrokes: a carriage\r\n"
    "return ends an answer and a line feed is ignored. Standard output that is\r\n"
    "not the console gets the whole dialogue as plain lines ending in CR LF.\r\n";

// Text for the user on standard output or standard error: through the
// console's own output where the stream is the console, else as the bytes
// themselves. Whether all of it was written.
bool WriteText(DWORD stream, std::string_view text) {
  const HANDLE handle = GetStdHandle(stream);
  if (!korv::win32::IsConsole(handle)) {
    return korv::win32::WriteAll(handle, text) == korv::win32::WriteResult::kWritten;
  }
  const std::wstring wide(text.begin(), text.end());
  return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), nullptr, nullptr);
}

int Usage() { return WriteText(STD_OUTPUT_HANDLE, kUsage) ? 0 : 1; }

int Version() { return WriteText(STD_OUTPUT_HANDLE, "korv " KORV_VERSION "\r\n") ? 0 : 1; }

}  // namespace

int main(int argc, char** argv) {
  using namespace korv;
  switch (const CommandLine line = ReadCommandLine(argc, argv); line.ask) {
    case CommandLine::Ask::kHelp:
      return Usage();
    case CommandLine::Ask::kVersion:
      return Version();
    case CommandLine::Ask::kWrong:
      WriteText(STD_ERROR_HANDLE, "korv: unknown argument '" + std::string(line.wrong) +
                                      "'; korv --help tells what korv takes\r\n");
      return 2;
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

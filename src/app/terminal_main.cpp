// The program on a Unix terminal: the providers are made here and the run
// started. The keyboard and the screen are the terminal of the standard
// streams where they are terminals that can draw a screen; the cell grid
// takes the window's size. A terminal that cannot (TERM dumb or not set) is
// talked to as a teletype: plain lines out, answers read in its line mode.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "app/command_line.hpp"
#include "app/run.hpp"
#include "app/usage.hpp"
#include "explain/explain_run.hpp"
#include "explain/explain_text.hpp"
#include "console/display.hpp"
#include "console/screen_mode.hpp"
#include "console/terminal/presenter.hpp"
#include "console/terminal/terminal_kind.hpp"
#include "platform/posix/io.hpp"
#include "platform/posix/linux_console.hpp"
#include "platform/posix/signals.hpp"
#include "platform/posix/terminal_environment.hpp"
#include "platform/posix/terminal_system.hpp"
#include "platform/posix/tty_link.hpp"

namespace {

// The text on standard output: status 0, or 1 with a line on standard error
// when it could not be written.
int Answer(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (std::fflush(stdout) == 0) return 0;
  std::fprintf(stderr, "korv: write error: %s\n", std::strerror(errno));
  return 1;
}

// A terminal without cursor movement: there is no screen to draw on.
bool TeletypeTerminal() {
  const char* term = std::getenv("TERM");
  return term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0;
}

// The width of the terminal that standard output is, or 0.
int OutputColumns() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace korv;
  switch (const CommandLine line = ReadCommandLine(argc, argv); line.ask) {
    case CommandLine::Ask::kHelp:
      return Answer(UsageText(Edition::kTerminal, "\n"));
    case CommandLine::Ask::kVersion:
      return Answer(VersionText("\n"));
    case CommandLine::Ask::kWrong:
      std::fputs(WrongArgumentText(line.wrong, "\n").c_str(), stderr);
      return 2;
    case CommandLine::Ask::kExplain:
      return explain::RunExplain(line.sizes, line.json,
                                 explain::TextWidth(std::getenv("COLUMNS"), OutputColumns()),
                                 stdin, stdout, stderr);
    case CommandLine::Ask::kRun:
      break;
  }

  const bool inputIsTerminal = posix::IsTerminal(STDIN_FILENO);
  const bool outputIsTerminal = posix::IsTerminal(STDOUT_FILENO);
  const bool teletype = TeletypeTerminal();
  posix::Streams streams;
  streams.inputIsConsole = inputIsTerminal && !teletype;
  streams.outputIsConsole = outputIsTerminal && !teletype;
  streams.lineModeInput = inputIsTerminal && teletype;
  // Whoever shows the terminal has shown each typed line already: its line
  // mode's echo, or the editor buffer that holds the session (which turns the
  // echo off and inserts the typed line itself).
  streams.answersEchoed = streams.lineModeInput && outputIsTerminal;
  streams.terminalEndsLines =
      teletype && outputIsTerminal && posix::TerminalEndsLines(STDOUT_FILENO);
  streams.teletypeScreen = teletype && outputIsTerminal;
  terminal::TerminalKind kind = posix::KindFromEnvironment();
  streams.glyphUtf8 = kind.utf8;
  posix::signals::Install(streams.lineModeInput);

  const auto tty = posix::OpenTty(streams.inputIsConsole, streams.outputIsConsole);
  // A virtual terminal of the kernel is the Linux console whatever TERM says;
  // the end puts its own colours back there.
  if (tty->LinuxConsole()) kind.linuxConsole = true;
  if (kind.linuxConsole) kind.consoleColours = posix::LinuxConsoleColours();
  DisplayMode mode;
  int rows = 0;
  int columns = 0;
  if (tty->WindowSize(rows, columns)) mode = ModeForWindow(rows, columns);
  Display grid(mode);
  terminal::TerminalPresenter presenter(grid, *tty, kind);
  posix::TerminalSystem system(streams, presenter);
  const int status = RunProgram(system, grid, presenter);
  system.Finish();
  // The last picture stays on the terminal; its settings are given back.
  presenter.Restore();
  return status;
}

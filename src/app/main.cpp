// The program on a Unix terminal: the providers are made here and the run
// started. The keyboard and the screen are the terminal of the standard
// streams where they are terminals; the cell grid takes the window's size.
#include <unistd.h>

#include "app/terminal_system.hpp"
#include "console/display.hpp"
#include "console/terminal/presenter.hpp"
#include "console/terminal/terminal_kind.hpp"
#include "console/terminal/tty_link.hpp"
#include "game/program.hpp"
#include "runtime/posix_io.hpp"

int main() {
  using namespace korv;
  posix::IgnoreBrokenPipes();
  const bool inputIsTerminal = posix::IsTerminal(STDIN_FILENO);
  const bool outputIsTerminal = posix::IsTerminal(STDOUT_FILENO);
  const auto tty = terminal::OpenTty(inputIsTerminal, outputIsTerminal);
  DisplayMode mode;
  int rows = 0;
  int columns = 0;
  if (tty->WindowSize(rows, columns)) mode = terminal::ModeForWindow(rows, columns);
  MemoryDisplay grid(mode);
  terminal::TerminalPresenter presenter(grid, *tty, terminal::KindFromEnvironment());
  TerminalSystem system(inputIsTerminal, outputIsTerminal, presenter);
  const int status = RunProgram(system, grid, presenter);
  // The last picture stays on the terminal; its settings are given back.
  presenter.Restore();
  return status;
}

/*
 * Passes the system calls on to the standard descriptors and the presenter, the two flags from
 * construction telling which streams are terminals.
 */
#include "app/terminal_system.hpp"

#include <unistd.h>

#include "runtime/posix_io.hpp"
#include "runtime/run_end_report.hpp"

namespace korv {

SystemVersion TerminalSystem::Version() { return kSystemVersion; }

bool TerminalSystem::IsConsole(int stream) {
  return stream == kStandardInput ? inputIsTerminal_ : outputIsTerminal_;
}

void TerminalSystem::Write(std::string_view bytes) { posix::WriteAll(STDOUT_FILENO, bytes); }

int TerminalSystem::ReadByte() {
  const int byte = posix::ReadOneByte(STDIN_FILENO);
  return byte < 0 ? kEndOfInput : byte;
}

void TerminalSystem::FlushKeyboard() {
  if (inputIsTerminal_) {
    presenter_.DiscardKeys();
  } else {
    posix::DiscardTerminalInput(STDIN_FILENO);
  }
}

void TerminalSystem::KeyWait() {
  presenter_.Present();
  posix::PauseBriefly();
  // On a terminal, flushing after the pause drops keys typed during it, so an early key does not
  // end the wait.
  FlushKeyboard();
  presenter_.ReadKey();
}

}  // namespace korv

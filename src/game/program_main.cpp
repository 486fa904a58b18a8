#include "console/terminal/terminal.hpp"
#include "console/terminal/terminal_system.hpp"
#include "game/program.hpp"
#include "numeric/system_posix.hpp"

namespace korv {

int RunProgram() {
  PosixSystem os;
  const auto terminal =
      terminal::OpenTerminal(os.IsConsole(kStandardInput), os.IsConsole(kStandardOutput));
  terminal::TerminalSystem system(os, *terminal);
  const int status = RunProgram(system, *terminal, *terminal);
  // The last picture stays on the terminal; its settings are given back.
  terminal->Restore();
  return status;
}

}  // namespace korv

// The kinds of terminal the presenter's tests draw for.
#pragma once

#include "console/terminal/terminal_kind.hpp"

namespace korv::testing {

inline terminal::TerminalKind Xterm() { return terminal::TerminalKind{true, false, false, true}; }
inline terminal::TerminalKind TrueColour() { return terminal::TerminalKind{true, true, false, true}; }
inline terminal::TerminalKind LinuxConsole() { return terminal::TerminalKind{true, false, true, true}; }
// rxvt: korv draws the cursor as a cell.
inline terminal::TerminalKind Rxvt() {
  terminal::TerminalKind kind = Xterm();
  kind.drawsCursor = true;
  return kind;
}
// The same terminal told to send no colours.
inline terminal::TerminalKind WithoutColours(terminal::TerminalKind kind) {
  kind.colour = false;
  return kind;
}

}  // namespace korv::testing

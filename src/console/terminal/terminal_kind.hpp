// What the program knows of the terminal it draws on, taken from the
// environment once at start.
#pragma once

#include <string_view>

namespace korv::terminal {

struct TerminalKind {
  bool utf8 = true;         // glyphs in UTF-8; otherwise ASCII with "?" for the rest
  bool trueColour = false;  // 24-bit colours: the PC colours exactly
  bool linuxConsole = false;  // cursor shapes by "CSI ? n c", bright colours by bold
  // Erasing and scrolling fill with the colours set (the new row of a scroll
  // is blank in the fill attribute without being drawn).
  bool backgroundErase = true;
};

// The values of the environment variables the kind is read from; an unset
// variable is the empty text.
struct TerminalEnvironment {
  std::string_view lcAll, lcCtype, lang, term, colorTerm, tmux;
};

TerminalKind KindOf(const TerminalEnvironment& environment);

// The kind of the terminal of this process's environment.
TerminalKind KindFromEnvironment();

}  // namespace korv::terminal

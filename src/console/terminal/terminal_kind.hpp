// What the program knows of the terminal it draws on, taken from the
// environment once at start (the platform reads it and hands its values in).
#pragma once

#include <cstdint>
#include <string_view>

namespace korv::terminal {

struct TerminalKind {
  bool utf8 = true;         // glyphs in UTF-8; otherwise ASCII with "?" for the rest
  bool trueColour = false;  // 24-bit colours: the PC colours exactly
  bool linuxConsole = false;  // cursor shapes by "CSI ? n c", bright colours by bold
  // Erasing and scrolling fill with the colours set (the new row of a scroll
  // is blank in the fill attribute without being drawn).
  bool backgroundErase = true;
  // The terminal draws its cursor in its default foreground whatever the
  // cell, unseen on korv's black, and cannot put back a cursor colour once
  // set (rxvt; mlterm, whose stock cursor is black): the cursor is drawn as a
  // cell instead, underlined or in reverse video, and the terminal's own
  // stays hidden and untouched.
  bool drawsCursor = false;
  // A line feed also returns the carriage: the tty's output processing turns
  // it into CR LF (a terminal without a tty does not). Set by the link.
  bool lineFeedReturns = false;
  // Colours are sent. Without them everything is drawn in the terminal's own
  // colours (NO_COLOR is set, or the terminal shows none); the screen, the
  // cursor shapes and the editing are the same.
  bool colour = true;
  // The Linux console's own colours as an attribute (its default colours),
  // which the end puts back there. Set by the platform, which asks the console.
  std::uint8_t consoleColours = 0x07;
};

// The values of the environment variables the kind is read from; an unset
// variable is the empty text.
struct TerminalEnvironment {
  std::string_view lcAll, lcCtype, lang, term, colorTerm, tmux;
  std::string_view noColor = {};
  // The colours the terminal's terminfo description gives; -1: no
  // description was found.
  int terminfoColours = -1;
  // mlterm calls itself xterm in TERM and tells its version here.
  std::string_view mlterm = {};
};

TerminalKind KindOf(const TerminalEnvironment& environment);

}  // namespace korv::terminal

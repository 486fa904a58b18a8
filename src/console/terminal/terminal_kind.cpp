#include "console/terminal/terminal_kind.hpp"

#include <cctype>
#include <string>

namespace korv::terminal {
namespace {

std::string Lower(std::string_view text) {
  std::string lower;
  for (const char c : text) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return lower;
}

// Whether the terminal shows colours: as its description says where one was
// found (korv needs at least the eight ANSI colours), else by the names of
// the terminals known to have none: the monochrome variants that ncurses
// names "-mono" or "-m", and the DEC terminals.
bool ShowsColours(const std::string& term, int terminfoColours) {
  if (terminfoColours >= 0) return terminfoColours >= 8;
  if (term.ends_with("-mono") || term.ends_with("-m")) return false;
  for (const char* monochrome : {"vt52", "vt100", "vt102", "vt220", "vt320", "vt420"}) {
    if (term == monochrome) return false;
  }
  return true;
}

}  // namespace

TerminalKind KindOf(const TerminalEnvironment& environment) {
  TerminalKind kind;
  // The locale's character set comes from the first of these that is set.
  std::string_view locale = environment.lcAll;
  if (locale.empty()) locale = environment.lcCtype;
  if (locale.empty()) locale = environment.lang;
  const std::string charset = Lower(locale);
  kind.utf8 = charset.find("utf-8") != std::string::npos || charset.find("utf8") != std::string::npos;

  const std::string colours = Lower(environment.colorTerm);
  kind.trueColour = colours == "truecolor" || colours == "24bit";

  const std::string term = Lower(environment.term);
  kind.linuxConsole = term == "linux" || term.starts_with("linux-");
  // screen fills erased cells with the default colours unless told otherwise;
  // tmux, which also calls itself screen, does not.
  kind.backgroundErase = !(term.starts_with("screen") && environment.tmux.empty());
  // (Inside tmux the cursor is tmux's, whatever the terminal outside.)
  kind.drawsCursor = term.starts_with("rxvt") || (!environment.mlterm.empty() && environment.tmux.empty());
  // NO_COLOR set to any text but the empty one asks for no colour.
  kind.colour = environment.noColor.empty() && ShowsColours(term, environment.terminfoColours);
  return kind;
}

}  // namespace korv::terminal

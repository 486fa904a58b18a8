#include "console/terminal/terminal_kind.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace korv::terminal {
namespace {

std::string Lower(std::string_view text) {
  std::string lower;
  for (const char c : text) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return lower;
}

std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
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
  kind.drawsCursor = term.starts_with("rxvt");
  if (!environment.tmux.empty() || term.starts_with("tmux")) kind.defaultCursorStyle = 0;
  return kind;
}

TerminalKind KindFromEnvironment() {
  return KindOf(TerminalEnvironment{Variable("LC_ALL"), Variable("LC_CTYPE"), Variable("LANG"),
                                    Variable("TERM"), Variable("COLORTERM"), Variable("TMUX")});
}

DisplayMode ModeForWindow(int windowRows, int windowColumns) {
  DisplayMode mode;
  if (windowRows <= 0 || windowColumns <= 0) return mode;
  mode.columns = windowColumns >= 80 ? 80 : 40;
  mode.rows = static_cast<std::uint8_t>(std::clamp(windowRows, 2, 255));
  return mode;
}

}  // namespace korv::terminal

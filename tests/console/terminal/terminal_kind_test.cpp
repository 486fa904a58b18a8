/*
 * Checks how KindOf turns a set of environment values into the terminal's abilities: UTF-8,
 * colour, background erase and whether the cursor is drawn as a cell. Each test walks a table of
 * rows, builds or takes a TerminalEnvironment, and compares fields of the resulting TerminalKind.
 * The values are written into the rows, so the outcome does not hang on the terminal the tests run
 * in.
 */
#include "console/terminal/terminal_kind.hpp"

#include <gtest/gtest.h>


namespace korv::terminal {
namespace {

TEST(TerminalKind, LocaleColoursAndTerminalAreReadFromTheEnvironment) {
  struct Case {
    TerminalEnvironment environment;
    bool utf8, trueColour, linuxConsole, backgroundErase;
  };
  // The rows fill TerminalEnvironment by position, so a field inserted among its first ones shifts
  // the values after it. The first three are locale settings in falling priority, an empty one
  // being passed over: "de_DE.utf8" in second place beats "C" in third.
  const Case cases[] = {
      {{"", "", "en_US.UTF-8", "xterm-256color", "", ""}, true, false, false, true},
      {{"C", "", "en_US.UTF-8", "xterm", "", ""}, false, false, false, true},  // LC_ALL wins
      {{"", "de_DE.utf8", "C", "xterm", "truecolor", ""}, true, true, false, true},
      {{"", "", "", "xterm", "24bit", ""}, false, true, false, true},
      {{"", "", "POSIX", "linux", "", ""}, false, false, true, true},
      {{"", "", "en_GB.UTF-8", "screen", "", ""}, true, false, false, false},
      {{"", "", "en_GB.UTF-8", "screen-256color", "", "/tmp/tmux-0/default,1,0"}, true, false, false, true},
  };
  for (const Case& c : cases) {
    const TerminalKind kind = KindOf(c.environment);
    EXPECT_EQ(kind.utf8, c.utf8) << c.environment.lang << c.environment.lcAll;
    EXPECT_EQ(kind.trueColour, c.trueColour) << c.environment.colorTerm;
    EXPECT_EQ(kind.linuxConsole, c.linuxConsole) << c.environment.term;
    EXPECT_EQ(kind.backgroundErase, c.backgroundErase) << c.environment.term;
  }
}

TEST(TerminalKind, WhereTheCursorIsDrawnAsACell) {
  struct Case {
    TerminalEnvironment environment;
    bool drawsCursor;
  };
  // The ninth value, "3.9.0", turns plain xterm from false to true, yet counts for nothing once
  // the sixth, tmux's, is set.
  const Case cases[] = {
      {{"", "", "C.UTF-8", "xterm", "", ""}, false},
      {{"", "", "C.UTF-8", "rxvt-unicode-256color", "", ""}, true},
      {{"", "", "C.UTF-8", "st-256color", "", ""}, false},
      {{"", "", "C.UTF-8", "xterm", "", "", "", -1, "3.9.0"}, true},  // mlterm
      {{"", "", "C.UTF-8", "tmux-256color", "", "/tmp/tmux-0/default,1,0", "", -1, "3.9.0"}, false},
      {{"", "", "C.UTF-8", "tmux-256color", "", "/tmp/tmux-0/default,1,0"}, false},
      {{"", "", "C.UTF-8", "screen", "", "/tmp/tmux-0/default,1,0"}, false},
  };
  for (const Case& c : cases) {
    const TerminalKind kind = KindOf(c.environment);
    EXPECT_EQ(kind.drawsCursor, c.drawsCursor) << c.environment.term;
  }
}

TEST(TerminalKind, ColoursUnlessNoColorIsSetOrTheTerminalShowsNone) {
  struct Case {
    std::string_view term, noColor;
    // -1 stands for no description found, unlike 0, a description that gives no colours.
    int terminfoColours;
    bool colour;
  };
  // A non-empty noColor decides first, then the count, then the name: vt100 has colour with a
  // count of 8 but none with -1. Names match in either case, and a "vt" prefix alone is not
  // enough, as vt525 shows.
  const Case cases[] = {
      {"xterm-256color", "", -1, true},
      {"xterm-256color", "1", -1, false},    // NO_COLOR, whatever its value
      {"xterm-256color", "0", 256, false},
      {"xterm-256color", "", 256, true},     // set but empty counts as unset
      {"linux", "yes", 8, false},
      // The description, where one is found, decides.
      {"xterm", "", 8, true},
      {"korv-odd", "", 2, false},
      {"xterm-mono", "", 0, false},
      {"vt100", "", 0, false},
      {"vt100", "", 8, true},
      // Without one, the names of the terminals known to have no colours.
      {"xterm-mono", "", -1, false},
      {"linux-m", "", -1, false},
      {"VT100", "", -1, false},
      {"vt102", "", -1, false},
      {"vt220", "", -1, false},
      {"vt52", "", -1, false},
      {"vt525", "", -1, true},
      {"rxvt-unicode-256color", "", -1, true},
      {"xterm-kitty", "", -1, true},
  };
  for (const Case& c : cases) {
    TerminalEnvironment environment{"", "", "C.UTF-8", c.term, "", ""};
    environment.noColor = c.noColor;
    environment.terminfoColours = c.terminfoColours;
    EXPECT_EQ(KindOf(environment).colour, c.colour)
        << c.term << " NO_COLOR=" << c.noColor << " colors#" << c.terminfoColours;
  }
}

}  // namespace
}  // namespace korv::terminal

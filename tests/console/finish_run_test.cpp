// The ends of a run: the catalogue, the fault report, the break, the orderly
// end and the key wait.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/finish_run.hpp"
#include "console/screen_fixture.hpp"
#include "runtime/faults.hpp"
#include "runtime/catalogue.hpp"
#include "support/memory_system.hpp"
#include "support/end_of.hpp"
#include "support/row_text.hpp"

namespace korv {
namespace {

using testing::EndOf;
using testing::MemorySystem;
using testing::ScreenFixture;

// Builds the place in the form the report prints it, two groups of at least four uppercase
// hexadecimal digits, so that the expected text follows the caught RunEnd instead of a fixed
// number that would change with every edit of this source.
std::string Location(const RunEnd& end) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", end.where.block, end.where.offset);
  return text;
}

// A console whose standard streams are the console or redirected, as chosen.
ScreenFixture Redirected() {
  // The fixture is constructed directly in the caller's variable; returning it this way makes no
  // copy and no move.
  return ScreenFixture(DisplayMode{}, /*outputIsConsole=*/false, /*inputIsConsole=*/false);
}

TEST(Catalogue, EveryMessageOfTheProgramHasItsText) {
  struct Case {
    std::uint16_t code;
    const char* text;
  } const cases[] = {
      {5, "Illegal function call"},  {6, "Overflow"},
      {11, "Division by zero"},      {62, "Input past end of file"},
      {1, "Unprintable error"},      {255, "Unprintable error"},
      {0x800D, "*Break*"},           {0x9800, "Requires DOS 2.10 or later"},
  };
  // Codes 1 and 255 have no text of their own and share the fallback; the code is streamed so that
  // a failing row can be recognised.
  for (const Case& c : cases) EXPECT_EQ(FaultText(c.code), c.text) << c.code;
  EXPECT_EQ(CatalogueText(kKeyRedoFromStart), "Redo from start");
  EXPECT_EQ(CatalogueText(kKeyHitAnyKey), "Hit any key to return to system");
  // A key without an entry gets the same fallback as an unknown fault number.
  EXPECT_EQ(CatalogueText(0x1234), "Unprintable error");
}

TEST(FaultLocation, NamesTheCallingPlaceStably) {
  // Keep the two raises on lines of their own: the checks below count on two lines giving two
  // offsets while the file gives one block.
  const RunEnd first = EndOf([] { RaiseFault(kFaultOverflow); });
  const RunEnd again = EndOf([] { RaiseFault(kFaultOverflow); });
  EXPECT_EQ(first.code, kFaultOverflow);
  EXPECT_NE(first.where.offset, again.where.offset);  // two lines, two places
  EXPECT_EQ(first.where.block, again.where.block);    // one file, one block
}

TEST(FaultEnd, ReportIsOneLineWithModuleAndLocation) {
  ScreenFixture screen = Redirected();
  const RunEnd end = EndOf([] { RaiseFault(kFaultOverflow); });
  // Even a fault ends with status 0; the fault shows in the report, not in the exit status.
  EXPECT_EQ(FinishRun(screen.console, end), 0);
  EXPECT_EQ(screen.system.output,
            "\r\nOverflow in module KORV     at address " + Location(end) + "\r\n");
  EXPECT_FALSE(screen.display.Cursor().shape.hidden);  // the cursor given back
  EXPECT_EQ(screen.system.pauses, 0);  // neither stream is the console
}

TEST(FaultEnd, NumberWithoutTextIsUnprintable) {
  ScreenFixture screen = Redirected();
  FinishRun(screen.console, EndOf([] { RaiseFault(1); }));
  // The 24 characters are the line end (2), "Unprintable error" (17) and " in m" (5), so the
  // comparison stops well before the location, which depends on the line of the raise.
  EXPECT_EQ(screen.system.output.substr(0, 24), "\r\nUnprintable error in m");
}

TEST(FaultEnd, WaitsForAKeyOnlyWhenBothStreamsAreTheConsole) {
  struct Case {
    bool in, out;
    int waits;
  } const cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}, {false, false, 0}};
  for (const Case& c : cases) {
    // The table lists input before output, but the fixture takes output first, hence the swapped
    // order here.
    ScreenFixture screen(DisplayMode{}, c.out, c.in);
    screen.keyboard.Type("k");
    // With no key waiting at first, "k" cannot be discarded as typed ahead and is left to answer
    // the wait.
    screen.keyboard.waitingLimit = 0;
    FinishRun(screen.console, RunEnd{kFaultInputPastEnd, {}});
    EXPECT_EQ(screen.system.pauses, c.waits) << c.in << c.out;
    EXPECT_EQ(screen.keyboard.keysRead, c.waits) << c.in << c.out;
    // From row 1 the report's leading line end leads to row 2; an empty row follows, then the
    // prompt on row 4, and its line end puts the output position on row 5.
    if (c.waits) {
      EXPECT_EQ(screen.system.pauses, 1);
      EXPECT_EQ(RowText(screen.display, 4), "Hit any key to return to system");
      EXPECT_EQ(screen.console.state.cursorRow, 5);
    }
  }
}

TEST(BreakEnd, WritesBreakWithoutLineEndsAndWaitsOnTheConsole) {
  ScreenFixture screen;
  screen.keyboard.Type("ab");
  screen.keyboard.waitingLimit = 1;  // "a" typed ahead, "b" answers the wait
  FinishRun(screen.console, EndOf([] { BreakEnd(); }));
  // Unlike a fault report, "*Break*" has no line end before it, so it stands on row 1 where the
  // output was, and the prompt follows directly on row 2.
  EXPECT_EQ(screen.Rows(3),
            (std::vector<std::string>{"*Break*", "Hit any key to return to system", ""}));
  EXPECT_EQ(screen.keyboard.keysRead, 2);
  EXPECT_EQ(screen.system.pauses, 1);
  EXPECT_EQ(screen.system.output, "");
}

TEST(BreakEnd, RedirectedOutputGetsTheBreakText) {
  ScreenFixture screen = Redirected();
  FinishRun(screen.console, EndOf([] { BreakEnd(); }));
  EXPECT_EQ(screen.system.output, "*Break*");
  EXPECT_EQ(screen.system.keyboardFlushes, 1);  // the keys typed ahead are discarded
  EXPECT_EQ(screen.system.pauses, 0);
}

TEST(EndProgram, WritesNothingAndGivesTheConsoleBack) {
  ScreenFixture screen;
  // The orderly end does not wait for a key even though both streams are the console here, which
  // the zero pauses below confirm.
  EXPECT_EQ(FinishRun(screen.console, EndOf([] { EndProgram(); })), 0);
  EXPECT_EQ(screen.system.output, "");
  EXPECT_EQ(RowText(screen.display, 1), "");
  EXPECT_FALSE(screen.display.Cursor().shape.hidden);
  EXPECT_EQ(screen.system.pauses, 0);
}

}  // namespace
}  // namespace korv

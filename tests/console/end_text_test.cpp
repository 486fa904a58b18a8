// The texts of the run's end: by character output at the output position when
// standard output is the console, to standard output when it is redirected;
// the key wait takes its key from the console's keyboard.
#include <gtest/gtest.h>

#include "console/finish_run.hpp"
#include "console/screen_fixture.hpp"
#include "support/row_text.hpp"

namespace korv::testing {
namespace {

// Rows 1 to 24 are filled first so that the row that leaves at the top can be told from the ones
// that move up.
TEST(EndText, LineFeedOnTheLastRowScrollsTheWholeScreen) {
  ScreenFixture screen;
  ClearScreen(screen.console);
  for (int row = 1; row <= 24; ++row) {
    screen.PutCursor(row, 1);
    WriteItem(screen.console, "row " + std::to_string(row));
  }
  SetColor(screen.console, 14, 0);
    WriteEndText(screen.console, "\r\nOverflow\r\n");

  // The text starts on row 24, just behind "row 24". The first line feed only moves down to row
  // 25, where "Overflow" is written; the second finds no row below and shifts the whole screen up
  // by one. So "row 2" arrives on row 1, "Overflow" on row 24, and row 25 is left empty.
  EXPECT_EQ(RowText(screen.display, 1), "row 2");
  EXPECT_EQ(RowText(screen.display, 23), "row 24");
  EXPECT_EQ(RowText(screen.display, 24), "Overflow");
  // 0x0E is colour 14 on background 0, the pair set just before the text was written.
  EXPECT_EQ(screen.display.At(24, 1).attribute, 0x0E);
  EXPECT_EQ(RowText(screen.display, 25), "");
  EXPECT_EQ(screen.console.state.cursorRow, 25);
  EXPECT_EQ(screen.console.state.cursorColumn, 1);
  EXPECT_EQ(screen.display.Cursor().row, 25);
  EXPECT_EQ(screen.display.Cursor().column, 1);
  EXPECT_EQ(screen.system.output, "");
}

TEST(EndText, ContinuesAtTheOutputPositionAndWrapsAtTheRightEdge) {
  ScreenFixture screen;
  ClearScreen(screen.console);
  WriteItem(screen.console, Repeat('a', 77));
    WriteEndText(screen.console, "b");
  WriteEndText(screen.console, "cdef");
  // The 77 characters leave columns 78 to 80 free: "b" takes 78, the second call goes on with "cd"
  // in 79 and 80, and "ef" wraps to row 2, leaving the output position at column 3.
  EXPECT_EQ(RowText(screen.display, 1), Repeat('a', 77) + "bcd");
  EXPECT_EQ(RowText(screen.display, 2), "ef");
  EXPECT_EQ(screen.console.state.cursorRow, 2);
  EXPECT_EQ(screen.console.state.cursorColumn, 3);
}

TEST(EndText, CarriageReturnOnAFullRowGoesToItsStart) {
  ScreenFixture screen;
  ClearScreen(screen.console);
  PrintText(screen.console, Repeat('a', 80), false);
    WriteEndText(screen.console, "\r\nX");
  // After 80 characters the wrap is still pending, so the carriage return goes back to the start
  // of row 1 and the line feed leads to row 2. Had the full row wrapped first, "X" would stand on
  // row 3.
  EXPECT_EQ(RowText(screen.display, 1), Repeat('a', 80));
  EXPECT_EQ(RowText(screen.display, 2), "X");
  EXPECT_EQ(RowText(screen.display, 3), "");
}

TEST(EndText, BellGoesToTheOperatingSystem) {
  ScreenFixture screen;
  ClearScreen(screen.console);
    WriteEndText(screen.console, "\a");
  EXPECT_EQ(screen.system.output, "\a");
  // The bell takes no cell and does not move the output position.
  EXPECT_EQ(RowText(screen.display, 1), "");
  EXPECT_EQ(screen.console.state.cursorColumn, 1);
}

TEST(EndTextRedirected, BytesAndKeysGoToTheOperatingSystem) {
  ScreenFixture screen(DisplayMode{}, /*outputIsConsole=*/false, /*inputIsConsole=*/false);
  screen.keyboard.Type("k");
    WriteEndText(screen.console, "\r\nOverflow");
  WriteEndText(screen.console, "!");
  EXPECT_EQ(screen.system.output, "\r\nOverflow!");
  EXPECT_EQ(RowText(screen.display, 1), "");
  // The typed "k" is still waiting: writing an end text consumes no key.
  EXPECT_EQ(screen.keyboard.keysRead, 0);
}

TEST(EndTextKeys, TheBreakDiscardsWaitingKeysAndTheWaitTakesTheNextOne) {
  ScreenFixture screen;
  screen.keyboard.Type("abc");
  screen.keyboard.waitingLimit = 2;  // "c" is typed later
    FinishRun(screen.console, RunEnd{kCodeBreak, {}});
  EXPECT_EQ(screen.keyboard.keysRead, 3);  // two discarded by the break, one for the wait
  EXPECT_TRUE(screen.keyboard.keys.empty());
}

TEST(EndTextFault, ReportAndKeyWaitStandBelowTheLastOutput) {
  ScreenFixture screen;
  SetColor(screen.console, 15, 0);
  ClearScreen(screen.console);
  PrintText(screen.console, "Piles: ? 12", false);
  screen.keyboard.Type("xy");
  screen.keyboard.waitingLimit = 1;  // "x" was typed ahead, "y" answers the wait
  
  // The location is given by hand so that the report can be compared literally; each half is
  // padded to four hexadecimal digits, which makes 0x00AB "00AB".
  FinishRun(screen.console, RunEnd{6, {0x1234, 0x00AB}});

  EXPECT_EQ(screen.Rows(6),
            (std::vector<std::string>{"Piles: ? 12",
                                      "Overflow in module KORV     at address 1234:00AB", "",
                                      "Hit any key to return to system", "", ""}));
  EXPECT_EQ(screen.display.At(2, 1).attribute, 0x0F);
  EXPECT_EQ(screen.keyboard.keysRead, 2);
  EXPECT_EQ(screen.system.output, "");
  const CursorState cursor = screen.display.Cursor();
  // The dialogue is on row 1, the report on 2, an empty row on 3 and the prompt on 4, whose line
  // end leaves the cursor at the start of row 5.
  EXPECT_EQ(cursor.row, 5);
  EXPECT_EQ(cursor.column, 1);
  EXPECT_FALSE(cursor.shape.hidden);
}

}  // namespace
}  // namespace korv::testing

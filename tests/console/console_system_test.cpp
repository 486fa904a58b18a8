// The operating system of the run's end: its texts as a teletype at the
// output position when standard output is the console, its keys from the
// console's keyboard when standard input is.
#include <gtest/gtest.h>

#include "console/console_system.hpp"
#include "console/screen_fixture.hpp"
#include "numeric/program_end.hpp"

namespace korv::testing {
namespace {

// Sends one character per call, so the position must carry over between calls; the cast keeps
// characters above 0x7F from turning negative.
void Send(System& system, std::string_view text) {
  for (const char c : text) system.ConsoleOut(static_cast<std::uint8_t>(c));
}

// Rows 1 to 24 are filled and row 25 is left free. The first line end therefore only moves down to
// row 25, where "Overflow" is written, and the second one scrolls everything up by exactly one
// row: "row 1" is lost and the message ends on row 24.
TEST(ConsoleSystemTeletype, LineFeedOnTheLastRowScrollsTheWholeScreen) {
  ScreenFixture screen;
  ClearScreen(screen.console);
  for (int row = 1; row <= 24; ++row) {
    screen.PutCursor(row, 1);
    WriteItem(screen.console, "row " + std::to_string(row));
  }
  SetColor(screen.console, 14, 0);
  ConsoleSystem system(screen.system, screen.console);
  Send(system, "\r\nOverflow\r\n");

  EXPECT_EQ(screen.display.RowText(1), "row 2");
  EXPECT_EQ(screen.display.RowText(23), "row 24");
  EXPECT_EQ(screen.display.RowText(24), "Overflow");
  // The attribute holds the foreground in its low four bits: colour 14 on 0 is 0x0E.
  EXPECT_EQ(screen.display.At(24, 1).attribute, 0x0E);
  EXPECT_EQ(screen.display.RowText(25), "");
  // The console's own state and the display's cursor are checked separately, since both must
  // follow the teletype output.
  EXPECT_EQ(screen.console.state.cursorRow, 25);
  EXPECT_EQ(screen.console.state.cursorColumn, 1);
  EXPECT_EQ(screen.display.ReadCursor().row, 25);
  EXPECT_EQ(screen.display.ReadCursor().column, 1);
  EXPECT_EQ(screen.system.output, "");
  EXPECT_EQ(screen.display.OutsideWrites(), 0);
}

// After 77 characters the output position is column 78, so "b", "c" and "d" fill columns 78 to 80
// and "ef" goes to row 2, leaving the cursor in column 3.
TEST(ConsoleSystemTeletype, ContinuesAtTheOutputPositionAndWrapsAtTheRightEdge) {
  ScreenFixture screen;
  ClearScreen(screen.console);
  WriteItem(screen.console, Repeat('a', 77));
  ConsoleSystem system(screen.system, screen.console);
  // Mixes WriteByte with ConsoleOut to show that both continue from the same position.
  system.WriteByte('b');
  Send(system, "cdef");
  EXPECT_EQ(screen.display.RowText(1), Repeat('a', 77) + "bcd");
  EXPECT_EQ(screen.display.RowText(2), "ef");
  EXPECT_EQ(screen.console.state.cursorRow, 2);
  EXPECT_EQ(screen.console.state.cursorColumn, 3);
}

// Exactly 80 characters fill row 1. The carriage return must still act on that row, so that the
// line feed leads to row 2; had the position already moved to row 2, "X" would land on row 3,
// which the last check rules out.
TEST(ConsoleSystemTeletype, CarriageReturnOnAFullRowGoesToItsStart) {
  ScreenFixture screen;
  ClearScreen(screen.console);
  PrintText(screen.console, Repeat('a', 80), false);
  ConsoleSystem system(screen.system, screen.console);
  Send(system, "\r\nX");
  EXPECT_EQ(screen.display.RowText(1), Repeat('a', 80));
  EXPECT_EQ(screen.display.RowText(2), "X");
  EXPECT_EQ(screen.display.RowText(3), "");
}

// The bell is passed on as a byte and must neither draw a glyph nor move the cursor.
TEST(ConsoleSystemTeletype, BellGoesToTheOperatingSystem) {
  ScreenFixture screen;
  ClearScreen(screen.console);
  ConsoleSystem system(screen.system, screen.console);
  system.ConsoleOut(7);
  EXPECT_EQ(screen.system.output, "\a");
  EXPECT_EQ(screen.display.RowText(1), "");
  EXPECT_EQ(screen.console.state.cursorColumn, 1);
}

TEST(ConsoleSystemRedirected, BytesAndKeysGoToTheOperatingSystem) {
  ScreenFixture screen(DisplayMode{}, /*outputIsConsole=*/false, /*inputIsConsole=*/false);
  // This key is there to be left alone: with input redirected, nothing may be taken from the
  // console's keyboard.
  screen.keyboard.Type("k");
  ConsoleSystem system(screen.system, screen.console);
  Send(system, "\r\nOverflow");
  system.WriteByte('!');
  system.FlushKeyboard();
  system.ReadKeyNoEcho();
  EXPECT_EQ(screen.system.output, "\r\nOverflow!");
  EXPECT_EQ(screen.display.RowText(1), "");
  // The flush and the key wait are each handed to the system once.
  EXPECT_EQ(screen.system.keyboardFlushes, 1);
  EXPECT_EQ(screen.system.keysWaitedFor, 1);
  EXPECT_EQ(screen.keyboard.keysRead, 0);
}

// With waitingLimit at 2, the flush may take only "a" and "b". The read then takes "c", which
// brings the count to 3.
TEST(ConsoleSystemKeys, FlushDiscardsWaitingKeysAndReadTakesTheNextOne) {
  ScreenFixture screen;
  screen.keyboard.Type("abc");
  screen.keyboard.waitingLimit = 2;  // "c" is typed later
  ConsoleSystem system(screen.system, screen.console);
  system.FlushKeyboard();
  EXPECT_EQ(screen.keyboard.keysRead, 2);
  system.ReadKeyNoEcho();
  EXPECT_EQ(screen.keyboard.keysRead, 3);
  EXPECT_TRUE(screen.keyboard.keys.empty());
  // With input on the console the keyboard does the work, so the system's own flush and key wait
  // stay unused.
  EXPECT_EQ(screen.system.keyboardFlushes, 0);
  EXPECT_EQ(screen.system.keysWaitedFor, 0);
}

// The report opens with a line end, which moves from the end of "Piles: ? 12" to row 2. Its
// closing line end is followed by an empty row 3, the prompt on row 4 and the cursor on row 5.
TEST(ConsoleSystemFaultEnd, ReportAndKeyWaitStandBelowTheLastOutput) {
  ScreenFixture screen;
  SetColor(screen.console, 15, 0);
  ClearScreen(screen.console);
  PrintText(screen.console, "Piles: ? 12", false);
  screen.keyboard.Type("xy");
  screen.keyboard.waitingLimit = 1;  // "x" was typed ahead, "y" answers the wait
  ConsoleSystem system(screen.system, screen.console);

  // Code 6 is looked up as 0x1006, "Overflow"; the two numbers print as 1234:00AB, with their
  // leading zeros.
  FinishRun(system, RunEnd{6, {0x1234, 0x00AB}}, StartUpState{},
            [&] { RestoreConsole(screen.console); });

  EXPECT_EQ(screen.Rows(6),
            (std::vector<std::string>{"Piles: ? 12",
                                      "Overflow in module KORV     at address 1234:00AB", "",
                                      "Hit any key to return to system", "", ""}));
  EXPECT_EQ(screen.display.At(2, 1).attribute, 0x0F);
  // One key is discarded before the wait and one answers it; a count of 1 would mean that the key
  // typed ahead had ended the wait.
  EXPECT_EQ(screen.keyboard.keysRead, 2);
  EXPECT_EQ(screen.system.output, "");
  const CursorState cursor = screen.display.ReadCursor();
  EXPECT_EQ(cursor.row, 5);
  EXPECT_EQ(cursor.column, 1);
  // The cursor must be visible again once the console is given back.
  EXPECT_FALSE(cursor.shape.hidden);
}

}  // namespace
}  // namespace korv::testing

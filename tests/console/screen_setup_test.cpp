// Taking over the display, colours, clearing and the bottom row.
#include <gtest/gtest.h>

#include "console/screen_fixture.hpp"
#include "runtime/faults.hpp"
#include "support/row_text.hpp"

namespace korv::testing {
namespace {

// One SetColor call made after colours 3 and 5 are set, so an empty argument must leave 3 or 5 in
// force.
struct ColorCase {
  const char* name;
  std::optional<int> foreground, background;
  // The low four bits hold the foreground's low four bits, the next three the background's low
  // three, and the top bit is set for foregrounds from 16 up.
  std::uint8_t attribute;
  // The colours are stored as given, before any bits are dropped: background 9 stays 9 here
  // although the attribute holds only 1 for it.
  std::uint8_t storedForeground, storedBackground;
};
void PrintTo(const ColorCase& c, std::ostream* out) { *out << c.name; }

class ScreenSetColor : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ScreenSetColor, GivesTheAttributeByte) {
  const ColorCase& c = GetParam();
  ScreenFixture screen;
  SetColor(screen.console, 3, 5);  // values that the left-out arguments keep
  SetColor(screen.console, c.foreground, c.background);
  EXPECT_EQ(screen.console.state.attribute, c.attribute);
  EXPECT_EQ(screen.console.state.foreground, c.storedForeground);
  EXPECT_EQ(screen.console.state.background, c.storedBackground);
}

// Foreground 17 with background 0 gives 1 plus the top bit, 0x81. Background 9 keeps its low bits,
// 1, and with foreground 7 gives 0x17. Foreground 14 alone joins the kept background 5 as 0x5E.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenSetColor,
    ::testing::Values(ColorCase{"BrightWhiteOnBlack", 15, 0, 0x0F, 15, 0},
                      ColorCase{"YellowOnBlack", 14, 0, 0x0E, 14, 0},
                      ColorCase{"ForegroundAloneKeepsTheBackground", 14, std::nullopt, 0x5E, 14, 5},
                      ColorCase{"BackgroundAloneKeepsTheForeground", std::nullopt, 1, 0x13, 3, 1},
                      ColorCase{"NothingGivenChangesNothing", std::nullopt, std::nullopt, 0x53, 3, 5},
                      ColorCase{"SixteenAndUpBlink", 17, 0, 0x81, 17, 0},
                      ColorCase{"HighestValues", 31, 15, 0xFF, 31, 15},
                      ColorCase{"BackgroundsAboveSevenWrap", 7, 9, 0x17, 7, 9}),
    [](const auto& info) { return std::string(info.param.name); });

// Needs no expected values, since each row must end in the same fault and leave the console as it
// was.
struct BadColorCase {
  const char* name;
  std::optional<int> foreground, background;
};
void PrintTo(const BadColorCase& c, std::ostream* out) { *out << c.name; }

class ScreenSetColorOutOfRange : public ::testing::TestWithParam<BadColorCase> {};

// Both arguments have to be checked before either is stored. With 15 and 99, storing the
// foreground first would leave 15 where 14 was set.
TEST_P(ScreenSetColorOutOfRange, IsIllegalFunctionCallAndChangesNothing) {
  const BadColorCase& c = GetParam();
  ScreenFixture screen;
  SetColor(screen.console, 14, 1);
  PrintText(screen.console, "kept", false);
  // A copy, not a reference, so the failing call cannot change the values it is compared with.
  const ConsoleState before = screen.console.state;
  const std::vector<std::string> rowsBefore = screen.Rows(25);
  try {
    SetColor(screen.console, c.foreground, c.background);
    // Reached only if SetColor returns normally. FAIL records a fatal failure and leaves the test,
    // so the comparisons below are skipped.
    FAIL() << "no fault";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.code, kFaultIllegalFunctionCall);
  }
  const ConsoleState& after = screen.console.state;
  EXPECT_EQ(after.foreground, before.foreground);
  EXPECT_EQ(after.background, before.background);
  EXPECT_EQ(after.attribute, before.attribute);
  EXPECT_EQ(after.cursorColumn, before.cursorColumn);
  EXPECT_EQ(screen.Rows(25), rowsBefore);
}

// The rows lie outside 0 to 31 for the foreground or 0 to 15 for the background, several of them
// by just one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenSetColorOutOfRange,
    ::testing::Values(BadColorCase{"ForegroundAbove31", 32, 0},
                      BadColorCase{"NegativeForeground", -1, 0},
                      BadColorCase{"BackgroundAbove15", 0, 16},
                      BadColorCase{"NegativeBackground", 0, -1},
                      BadColorCase{"GoodForegroundBesideABadBackground", 15, 99},
                      BadColorCase{"BadForegroundWithTheBackgroundLeftOut", 40, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenSetup, CellsKeepTheirColoursAndNewBlanksTakeTheNewOnes) {
  ScreenFixture screen;
  SetColor(screen.console, 15, 0);
  ClearScreen(screen.console);
  PrintText(screen.console, "white", true);
  // With the background left out, 0 stays in force, so the blanks of the next clearing carry 0x0E.
  SetColor(screen.console, 14, std::nullopt);
  EXPECT_EQ(screen.display.At(1, 1).attribute, 0x0F);
  ClearScreen(screen.console);
  EXPECT_TRUE(screen.RowHasAttribute(1, 0x0E));
}

TEST(ScreenSetup, ClearScreenBlanksEveryRowAndGoesHome) {
  ScreenFixture screen;
  // Thirty line ends exceed the 24 rows of the text area, so the clearing is tried on a screen
  // that has already scrolled.
  for (int line = 0; line < 30; ++line) PrintText(screen.console, "text", true);
  // The printed lines stay out of row 25, so a cell is planted there to show that clearing covers
  // the bottom row as well.
  screen.display.StoreCell(25, 3, 'X', 0x70);
  SetColor(screen.console, 14, 1);
  ClearScreen(screen.console);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(RowText(screen.display, row), "") << row;
    EXPECT_TRUE(screen.RowHasAttribute(row, 0x1E)) << row;
  }
  EXPECT_EQ(screen.console.state.cursorRow, 1);
  EXPECT_EQ(screen.console.state.cursorColumn, 1);
  EXPECT_EQ(screen.display.Cursor().row, 1);
  EXPECT_EQ(screen.display.Cursor().column, 1);
  // Writing again proves that the next text really lands at the top left, beyond what the stored
  // position says.
  PrintText(screen.console, "first", true);
  EXPECT_EQ(RowText(screen.display, 1), "first");
}

struct LabelCase {
  const char* name;
  std::uint8_t columns;
  // RowText takes trailing blanks off, so the last field appears without its padding. Fields are
  // eight columns wide: ten on 80 columns, five on 40.
  std::string bottomRow;
};
void PrintTo(const LabelCase& c, std::ostream* out) { *out << c.name; }

class ScreenLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(ScreenLabels, ClearScreenDrawsTheLabelLineAgain) {
  const LabelCase& c = GetParam();
  ScreenFixture screen(DisplayMode{c.columns, 25, true});
  // Setting the flag is not expected to draw anything; the labels appear when ClearScreen or
  // DrawBottomRow next runs.
  screen.console.labelsShown = true;
  SetColor(screen.console, 14, 1);
  PrintText(screen.console, "text", false);
  ClearScreen(screen.console);
  EXPECT_EQ(RowText(screen.display, 25), c.bottomRow);
  EXPECT_TRUE(screen.RowHasAttribute(25, 0x1E));
  EXPECT_EQ(RowText(screen.display, 1), "");
  // Drawing the labels must not leave the display's cursor on the bottom row.
  EXPECT_EQ(screen.display.Cursor().row, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenLabels,
    ::testing::Values(LabelCase{"TenFieldsOnEightyColumns", 80,
                                "1       2       3       4       5       6       7       8"
                                "       9       10"},
                      LabelCase{"FiveFieldsOnFortyColumns", 40,
                                "1       2       3       4       5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenSetup, HiddenLabelsLeaveABlankBottomRow) {
  ScreenFixture screen;
  screen.console.labelsShown = true;
  DrawBottomRow(screen.console);
  // Fatal, because a row that never held labels would make the blank row checked later
  // meaningless.
  ASSERT_EQ(RowText(screen.display, 25).substr(0, 2), "1 ");
  screen.console.labelsShown = false;
  // A new colour shows that the blanks are written afresh, since row text alone says nothing about
  // attributes.
  SetColor(screen.console, 2, 0);
  DrawBottomRow(screen.console);
  EXPECT_EQ(RowText(screen.display, 25), "");
  EXPECT_TRUE(screen.RowHasAttribute(25, 0x02));
}

TEST(ScreenSetup, StartTakesTheModeAndCursorAsFound) {
  Display display(DisplayMode{40, 43, true});
  display.SetCursorPosition(10, 7);
  display.SetCursorShape(CursorShape{3, 7, false});
  ScriptedKeyboard keyboard;
  // Input is not the console here but output is, which the two flags checked after StartConsole
  // must reflect separately.
  MemorySystem system("", false, true);
  Console console(display, keyboard, system);
  StartConsole(console);

  const ConsoleState& state = console.state;
  EXPECT_EQ(state.columns, 40);
  EXPECT_EQ(state.rows, 43);
  EXPECT_EQ(state.areaTop, 1);
  // The text area ends one row above the bottom row, so 43 rows give 42.
  EXPECT_EQ(state.areaBottom, 42);
  EXPECT_EQ(state.cursorRow, 10);
  EXPECT_EQ(state.cursorColumn, 7);
  EXPECT_EQ(state.attribute, 0x07);
  EXPECT_TRUE(state.outputToConsole);
  EXPECT_FALSE(console.inputFromConsole);
  EXPECT_TRUE(display.Cursor().shape.hidden);  // hidden while the program writes

  WriteItem(console, "go");
  // The cursor was found in column 7, so six blanks stand before the text, and the next column is
  // 9.
  EXPECT_EQ(RowText(display, 10), "      go");

  RestoreConsole(console);
  const CursorState shown = display.Cursor();
  EXPECT_EQ(shown.row, 10);
  EXPECT_EQ(shown.column, 9);
  // RestoreConsole gives back the shape found at the start, visible again, but at the place where
  // output ended rather than at the old position.
  EXPECT_EQ(shown.shape.firstLine, 3);
  EXPECT_EQ(shown.shape.lastLine, 7);
  EXPECT_FALSE(shown.shape.hidden);
}

// A cursor found on the bottom row lies outside the text area. StartConsole sets the row to 24 at
// once, but the scroll that makes room waits for the first output.
TEST(ScreenSetup, CursorOnTheBottomRowScrollsOnceAtTheFirstOperation) {
  Display display;
  display.StoreCell(24, 1, 'p', 7);
  display.StoreCell(25, 1, 'C', 7);
  display.SetCursorPosition(25, 4);
  ScriptedKeyboard keyboard;
  MemorySystem system("", true, true);
  Console console(display, keyboard, system);
  StartConsole(console);
  EXPECT_EQ(console.state.cursorRow, 24);
  EXPECT_EQ(RowText(display, 24), "p");  // nothing moves before the first operation

  PrintText(console, "x", false);
  EXPECT_EQ(RowText(display, 23), "p");
  // The column survives the move: x lands in column 4, as found, on the row freed by the scroll.
  EXPECT_EQ(RowText(display, 24), "   x");
  EXPECT_EQ(RowText(display, 25), "C");
  PrintText(console, "y", false);
  EXPECT_EQ(RowText(display, 23), "p");  // the first operation's scroll happens once only
  EXPECT_EQ(RowText(display, 24), "   xy");
}

// The console state describes the coming text screen right after StartConsole, with 25 rows and
// the cursor at the top left, while the display itself stays in graphics mode until something is
// written.
TEST(ScreenSetup, GraphicsModeBecomesTextModeAtTheFirstOperation) {
  Display display(DisplayMode{40, 30, false});
  display.SetCursorPosition(17, 9);
  ScriptedKeyboard keyboard;
  MemorySystem system("", true, true);
  Console console(display, keyboard, system);
  StartConsole(console);
  EXPECT_EQ(console.state.rows, 25);
  EXPECT_EQ(console.state.areaBottom, 24);
  EXPECT_EQ(console.state.cursorRow, 1);
  EXPECT_EQ(console.state.cursorColumn, 1);
  EXPECT_FALSE(display.Mode().text);

  PrintText(console, "text", true);
  const DisplayMode mode = display.Mode();
  EXPECT_TRUE(mode.text);
  EXPECT_EQ(mode.columns, 40);
  EXPECT_EQ(mode.rows, 25);
  EXPECT_EQ(RowText(display, 1), "text");
  EXPECT_TRUE(display.Cursor().shape.hidden);
}

// After 80 characters the output column is 81, which the display does not have, so the cursor is
// shown in column 80.
TEST(ScreenSetup, RestoreShowsTheCursorInTheLastColumnOfAFullRow) {
  ScreenFixture screen;
  PrintText(screen.console, Repeat('a', 80), false);
  RestoreConsole(screen.console);
  EXPECT_EQ(screen.display.Cursor().row, 1);
  EXPECT_EQ(screen.display.Cursor().column, 80);
  EXPECT_FALSE(screen.display.Cursor().shape.hidden);
}

TEST(ScreenSetup, SmallestAndTallestScreens) {
  for (const std::uint8_t rows : {std::uint8_t{2}, std::uint8_t{255}}) {
    ScreenFixture screen(DisplayMode{80, rows, true});
    screen.console.labelsShown = true;
    ClearScreen(screen.console);
    // Each text takes two rows, 80 and 10 characters, so 300 of them scroll even the 254-row text
    // area.
    for (int line = 0; line < 300; ++line) PrintText(screen.console, Repeat('w', 90), true);
    EXPECT_EQ(screen.console.state.cursorRow, rows - 1);
    EXPECT_EQ(RowText(screen.display, rows - 1), "");
    // The last line end leaves the area's last row blank and the ten left-over letters above it.
    // With two rows the area is only row 1, so row 1 is read instead of row 0 and is blank.
    EXPECT_EQ(RowText(screen.display, rows - 2 > 0 ? rows - 2 : 1), rows == 2 ? "" : Repeat('w', 10));
    // The labels remain after all that scrolling, so the bottom row stayed out of it.
    EXPECT_EQ(RowText(screen.display, rows).substr(0, 9), "1       2");
  }
}

}  // namespace
}  // namespace korv::testing

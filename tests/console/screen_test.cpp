// Text output on the screen: the item rule, the pending line end of a full
// row, scrolling of the text area, and the control characters.
#include <gtest/gtest.h>

#include "console/screen_fixture.hpp"
#include "support/row_text.hpp"

namespace korv::testing {
namespace {

// Steps run on an empty screen of the given width, with the rows and the output position they must
// leave.
struct ItemCase {
  const char* name;
  std::uint8_t columns;
  std::vector<OutputStep> steps;
  std::vector<std::string> rows;  // rows 1..n; every row below is blank
  int cursorRow;
  // Runs to one past the width: 81 on 80 columns means the row is full and its line end is still
  // pending.
  int cursorColumn;
};
void PrintTo(const ItemCase& c, std::ostream* out) { *out << c.name; }

class ScreenItemRule : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ScreenItemRule, LeavesTheRowsAndCursor) {
  const ItemCase& c = GetParam();
  ScreenFixture screen(DisplayMode{c.columns, 25, true});
  RunSteps(screen.console, c.steps);

  // One row more than the case lists is read and must be blank, which catches an item that ran on
  // too far.
  EXPECT_EQ(screen.Rows(static_cast<int>(c.rows.size()) + 1),
            [&] {
              auto rows = c.rows;
              rows.push_back("");
              return rows;
            }());
  EXPECT_EQ(screen.console.state.cursorRow, c.cursorRow);
  EXPECT_EQ(screen.console.state.cursorColumn, c.cursorColumn);
  // The display's own cursor follows, in the last column while a row is full.
  const CursorState shown = screen.display.Cursor();
  EXPECT_EQ(shown.row, c.cursorRow);
  EXPECT_EQ(shown.column, std::min(c.cursorColumn, static_cast<int>(c.columns)));
}

// After these the output column is 79, 80 and 81, the last being a full row.
const std::string k78 = Repeat('a', 78);
const std::string k79 = Repeat('a', 79);
const std::string k80 = Repeat('a', 80);

// The item rule looks at the length before writing. From column 79, " 12 " would reach 82, so it
// moves down whole and ends at column 5. "x\ty" counts as three characters and moves too; its tab
// then runs from column 2 to 9, so y leaves the column at 10. A hundred letters from column 1 fill
// one row and put 20 on the next, giving column 21. A line end after a full row only completes the
// pending one, so no empty row appears.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenItemRule,
    ::testing::Values(
        ItemCase{"NumberAfter78MovesToTheNextRow", 80, {k78, std::string(" 12 ")},
                 {k78, " 12"}, 2, 5},
        ItemCase{"TwoCharactersAfter79MoveToTheNextRow", 80, {k79, std::string("xy")},
                 {k79, "xy"}, 2, 3},
        ItemCase{"OneCharacterAfter79FillsTheRow", 80, {k79, std::string("z")},
                 {k79 + "z"}, 1, 81},
        ItemCase{"AnItemAfterAFullRowStartsTheNextRow", 80,
                 {k79, std::string("z"), std::string("q")}, {k79 + "z", "q"}, 2, 2},
        ItemCase{"LineEndAfterAFullRowLeavesNoEmptyRow", 80,
                 {k80, EndLine{}, std::string("b")}, {k80, "b"}, 2, 2},
        ItemCase{"LongItemAtColumnOneContinuesOverRows", 80, {Repeat('c', 100)},
                 {Repeat('c', 80), Repeat('c', 20)}, 2, 21},
        ItemCase{"ItemOneLongerThanTheRowWrapsItsLastCharacter", 80, {Repeat('c', 81)},
                 {Repeat('c', 80), "c"}, 2, 2},
        ItemCase{"LongItemInsideALineStartsANewOne", 80,
                 {std::string("ab"), Repeat('c', 100)},
                 {"ab", Repeat('c', 80), Repeat('c', 20)}, 3, 21},
        ItemCase{"EmptyItemDoesNotEndAFullRow", 80, {k80, std::string()}, {k80}, 1, 81},
        ItemCase{"EmptyItemWithLineEndOnlyEndsTheLine", 80,
                 {std::string("ab"), std::string(), EndLine{}}, {"ab"}, 2, 1},
        ItemCase{"ItemWithAControlCodeFollowsTheSameRule", 80,
                 {k78, std::string("x\ty")}, {k78, "x       y"}, 2, 10},
        ItemCase{"MoveLineOnEightyColumns", 80,
                 {std::string("From pile "), std::string(" 2 "), std::string(" remove "),
                  std::string(" 3 "), std::string(" matches. ----I'm winning....."), EndLine{}},
                 {"From pile  2  remove  3  matches. ----I'm winning....."}, 2, 1},
        ItemCase{"MoveLineOnFortyColumnsWrapsTheLastText", 40,
                 {std::string("From pile "), std::string(" 2 "), std::string(" remove "),
                  std::string(" 3 "), std::string(" matches. ----I'm winning....."), EndLine{}},
                 {"From pile  2  remove  3", " matches. ----I'm winning....."}, 3, 1},
        ItemCase{"FortyColumnsFullRowThenLineEnd", 40,
                 {Repeat('d', 40), EndLine{}, std::string("e")}, {Repeat('d', 40), "e"}, 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenText, MoveLineIsFiftyFourYellowCharacters) {
  ScreenFixture screen;
  SetColor(screen.console, 14, 0);
  for (const char* text : {"From pile ", " 2 ", " remove ", " 3 "}) {
    WriteItem(screen.console, text);
  }
  PrintText(screen.console, " matches. ----I'm winning.....", true);
  // The parts add up to 10 + 3 + 8 + 3 + 30 characters.
  EXPECT_EQ(RowText(screen.display, 1).size(), 54u);
  for (int column = 1; column <= 54; ++column) {
    EXPECT_EQ(screen.display.At(1, column).attribute, 0x0E) << column;
  }
  // The cell after the text keeps the attribute it had at the start, so a line end does not paint
  // the rest of the row in the new colours.
  EXPECT_EQ(screen.display.At(1, 55).attribute, 0x07);
}

TEST(ScreenText, LineEndOnTheLastAreaRowScrollsOnlyTheTextArea) {
  ScreenFixture screen;
  for (int row = 1; row <= 24; ++row) {
    // Placing the cursor directly fills all 24 rows without a line end, so nothing scrolls before
    // the step under test.
    screen.PutCursor(row, 1);
    WriteItem(screen.console, "row " + std::to_string(row));
  }
  screen.display.StoreCell(25, 1, 'B', 0x4F);  // whatever the bottom row shows
  SetColor(screen.console, 14, 0);
  NewLine(screen.console);

  for (int row = 1; row <= 23; ++row) {
    EXPECT_EQ(RowText(screen.display, row), "row " + std::to_string(row + 1));
  }
  EXPECT_EQ(RowText(screen.display, 24), "");
  // The row that scrolling opens up is blanked in the current colours, 14 on 0, not in those of
  // the rows that moved.
  EXPECT_TRUE(screen.RowHasAttribute(24, 0x0E));
  // The character and its attribute are compared together, since a scroll of the whole screen or a
  // repaint would change one of them.
  EXPECT_EQ(screen.display.At(25, 1), (Cell{'B', 0x4F}));
  EXPECT_EQ(screen.console.state.cursorRow, 24);
  EXPECT_EQ(screen.console.state.cursorColumn, 1);
  EXPECT_EQ(screen.display.Cursor().row, 24);
}

TEST(ScreenText, AThousandLinesKeepTheLastOnesAndNeverLeaveTheGrid) {
  ScreenFixture screen;
  ClearScreen(screen.console);
  for (int line = 1; line <= 1000; ++line) {
    PrintText(screen.console, "line " + std::to_string(line), true);
  }
  for (int row = 1; row <= 23; ++row) {
    EXPECT_EQ(RowText(screen.display, row), "line " + std::to_string(977 + row));
  }
  EXPECT_EQ(RowText(screen.display, 24), "");
  EXPECT_EQ(RowText(screen.display, 25), "");
  EXPECT_EQ(screen.console.state.cursorRow, 24);
}

TEST(ScreenText, WrappingOnTheLastAreaRowScrollsAndStaysInTheGrid) {
  ScreenFixture screen(DisplayMode{40, 2, true});  // a text area of one row
  ClearScreen(screen.console);
  // 85 characters on 40 columns wrap twice, and each wrap scrolls the single row away. The last
  // five letters remain, with the cursor at column 6.
  WriteItem(screen.console, Repeat('x', 40) + Repeat('y', 45));
  EXPECT_EQ(RowText(screen.display, 1), Repeat('y', 5));
  EXPECT_EQ(RowText(screen.display, 2), "");
  EXPECT_EQ(screen.console.state.cursorRow, 1);
  EXPECT_EQ(screen.console.state.cursorColumn, 6);
}

TEST(ScreenText, OnePassAndCharacterByCharacterGiveTheSameScreen) {
  // A text of graphic codes 128 and up is stored in one pass; the same text
  // written by WriteChar must leave the same cells.
  std::string text;
  // Fifty codes, 128 to 177. From column 20 they end at 69, so neither console wraps.
  for (int code = 128; code < 178; ++code) text.push_back(static_cast<char>(code));
  ScreenFixture whole;
  ScreenFixture single;
  whole.PutCursor(3, 20);
  single.PutCursor(3, 20);
  SetColor(whole.console, 31, 2);
  SetColor(single.console, 31, 2);
  WriteItem(whole.console, text);
  // A plain char may be signed, and the cast brings back the code from 128 up before it reaches
  // WriteChar.
  for (const char c : text) WriteChar(single.console, static_cast<std::uint8_t>(c));
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(whole.display.At(3, column), single.display.At(3, column)) << column;
  }
  EXPECT_EQ(whole.console.state.cursorColumn, single.console.state.cursorColumn);
  // Equal cells could still both be wrong, so one is checked by value: foreground 31 gives 15 and
  // the top bit, background 2 gives 0x20, together 0xAF.
  EXPECT_EQ(whole.display.At(3, 20), (Cell{128, 0xAF}));
}

// Control characters, each from a given output position.
struct CharCase {
  const char* name;
  std::uint8_t code;
  // Column 81 stands for a full row whose line end is still pending.
  int row, column;              // output position before
  int afterRow, afterColumn;    // and after
  std::string rowText;          // the text of afterRow then ("-" for not checked)
};
void PrintTo(const CharCase& c, std::ostream* out) { *out << c.name; }

class ScreenControlCharacter : public ::testing::TestWithParam<CharCase> {};

TEST_P(ScreenControlCharacter, MovesTheCursorAsItsTableSays) {
  const CharCase& c = GetParam();
  ScreenFixture screen;
  ClearScreen(screen.console);
  // This changes the console's state and not the display's own cursor, so the checks on the
  // display also show that WriteChar passes the new position on.
  screen.PutCursor(c.row, c.column);
  WriteChar(screen.console, c.code);
  EXPECT_EQ(screen.console.state.cursorRow, c.afterRow);
  EXPECT_EQ(screen.console.state.cursorColumn, c.afterColumn);
  EXPECT_EQ(screen.display.Cursor().row, c.afterRow);
  EXPECT_EQ(screen.display.Cursor().column, std::min(c.afterColumn, 80));
  if (c.rowText != "-") {
    EXPECT_EQ(RowText(screen.display, c.afterRow), c.rowText);
  }
  // None of these codes may reach the operating system's output; the bell, which does, has its own
  // test below.
  EXPECT_EQ(screen.system.output, "");
}

// Tab stops lie at 1, 9, 17 and so on, so a tab from column 80 ends at 81, a full row. From 81 the
// pending line end comes first and the tab then runs to column 9 of row 6. Moves right and left
// cross row ends but stop at the corners of the text area, and none of the cursor moves scrolls.
// Codes 0, 8, 27 and 127 are stored as glyphs; the text for code 0 is built by adding the
// character, since a literal would be cut off at it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenControlCharacter,
    ::testing::Values(
        CharCase{"TabFromColumnOne", 9, 5, 1, 5, 9, ""},
        CharCase{"TabOneBeforeAStop", 9, 5, 8, 5, 9, ""},
        CharCase{"TabOnAStopWritesAWholeField", 9, 5, 9, 5, 17, ""},
        CharCase{"TabFromTheLastColumnFillsTheRow", 9, 5, 80, 5, 81, ""},
        CharCase{"TabAfterAFullRowStartsTheNextRow", 9, 5, 81, 6, 9, ""},
        CharCase{"LineFeedEndsTheLine", 10, 5, 30, 6, 1, ""},
        CharCase{"CarriageReturnEndsTheLine", 13, 5, 30, 6, 1, ""},
        CharCase{"HomeGoesToTheTopLeft", 11, 12, 30, 1, 1, ""},
        CharCase{"RightMovesOneColumn", 28, 5, 10, 5, 11, ""},
        CharCase{"RightFromTheLastColumnGoesToTheNextRow", 28, 5, 80, 6, 1, ""},
        CharCase{"RightAfterAFullRowGoesToTheNextRow", 28, 5, 81, 6, 1, ""},
        CharCase{"RightStaysAtTheEndOfTheArea", 28, 24, 80, 24, 80, ""},
        CharCase{"LeftMovesOneColumn", 29, 5, 10, 5, 9, ""},
        CharCase{"LeftFromColumnOneGoesToTheRowAbove", 29, 5, 1, 4, 80, ""},
        CharCase{"LeftStaysAtTheTopLeft", 29, 1, 1, 1, 1, ""},
        CharCase{"UpMovesOneRow", 30, 5, 3, 4, 3, ""},
        CharCase{"UpStaysOnTheTopRow", 30, 1, 3, 1, 3, ""},
        CharCase{"DownMovesOneRow", 31, 5, 3, 6, 3, ""},
        CharCase{"DownNeverScrolls", 31, 24, 3, 24, 3, ""},
        CharCase{"CodeZeroIsAGlyph", 0, 5, 3, 5, 4, std::string("  ") + '\0'},
        CharCase{"BackspaceIsAGlyph", 8, 5, 1, 5, 2, "\b"},
        CharCase{"EscapeIsAGlyph", 27, 5, 80, 5, 81, Repeat(' ', 79) + "\x1b"},
        CharCase{"DeleteIsAGlyph", 127, 5, 81, 6, 2, "\x7f"}),
    [](const auto& info) { return std::string(info.param.name); });

// The bell is sent out as a byte even when output is the console, and it takes no column there. In
// redirected output the same byte counts as one column.
TEST(ScreenText, BellGoesToTheConsoleOutputAndWritesNoCell) {
  ScreenFixture screen;
  ClearScreen(screen.console);
  screen.PutCursor(3, 7);
  WriteChar(screen.console, 7);
  EXPECT_EQ(screen.system.output, "\a");
  EXPECT_EQ(RowText(screen.display, 3), "");
  EXPECT_EQ(screen.console.state.cursorColumn, 7);
}

TEST(ScreenText, FormFeedClearsTheScreen) {
  ScreenFixture screen;
  PrintText(screen.console, "text", true);
  SetColor(screen.console, 2, 1);
  // Leaving the home position first makes the move back to row 1, column 1 visible.
  screen.PutCursor(9, 9);
  WriteChar(screen.console, 12);
  EXPECT_EQ(RowText(screen.display, 1), "");
  // Colours 2 on 1 give 0x12, and the bottom row is repainted along with the text area.
  EXPECT_TRUE(screen.RowHasAttribute(1, 0x12));
  EXPECT_TRUE(screen.RowHasAttribute(25, 0x12));
  EXPECT_EQ(screen.console.state.cursorRow, 1);
  EXPECT_EQ(screen.console.state.cursorColumn, 1);
}

TEST(ScreenText, TabsAndMovesWriteBlanksInTheCurrentColours) {
  ScreenFixture screen;
  SetColor(screen.console, 14, 1);
  // The tab runs from column 3 to 9, so columns 3 to 8 become blanks.
  WriteItem(screen.console, "ab\tc");
  EXPECT_EQ(RowText(screen.display, 1), "ab      c");
  // Column 5 is one of those blanks. Its 0x1E shows that a tab writes cells in the current colours
  // and does not merely skip over them.
  EXPECT_EQ(screen.display.At(1, 5).attribute, 0x1E);
}

}  // namespace
}  // namespace korv::testing

// Standard output that is not the console: the same operations give bytes,
// with the item rule counted on the output column and the screen's width.
#include <gtest/gtest.h>

#include "console/number_text.hpp"
#include "console/screen_fixture.hpp"
#include "support/row_text.hpp"

namespace korv::testing {
namespace {

// One run of the parameterised test below: the steps go to a console whose output is not the
// screen, then the collected bytes and the final column are compared.
struct BytesCase {
  // Also the last part of the test's name, through the naming lambda of the suite, so it must be
  // unique in the table and hold only letters, digits and underscores.
  const char* name;
  std::vector<OutputStep> steps;
  std::string bytes;
  // The column the next character would take, counted from 1, so 100 characters written from the
  // start give 101.
  int outputColumn;
};
// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages in
// place of the whole value.
void PrintTo(const BytesCase& c, std::ostream* out) { *out << c.name; }

class RedirectedOutput : public ::testing::TestWithParam<BytesCase> {};

TEST_P(RedirectedOutput, WritesTheBytesAndCountsTheColumn) {
  const BytesCase& c = GetParam();
  ScreenFixture screen(DisplayMode{}, /*outputIsConsole=*/false);
  // A position away from the top left makes a stray cursor move show. It also differs from the
  // output column, which is counted apart from the cursor.
  screen.PutCursor(5, 7);
  RunSteps(screen.console, c.steps);
  EXPECT_EQ(screen.system.output, c.bytes);
  EXPECT_EQ(screen.console.state.outputColumn, c.outputColumn);
  // The display receives no text and its cursor does not move.
  EXPECT_EQ(screen.Rows(25), std::vector<std::string>(25));
  EXPECT_EQ(screen.console.state.cursorRow, 5);
  EXPECT_EQ(screen.console.state.cursorColumn, 7);
}

// Lengths just short of and equal to the 80-column width. After 78 letters the column is 79, so
// only two more characters fit.
const std::string k78 = Repeat('a', 78);
const std::string k79 = Repeat('a', 79);
const std::string k80 = Repeat('a', 80);

// An item fits while its last character lands on column 80 or before. After 78 letters, " 12 "
// would need columns 79 to 82, so a line end goes first and the column ends at 5. A tab counts up
// to the next of the stops 9, 17 and so on: "ab" and a tab give 9, from where 72 characters reach
// 80 and fit, but 73 do not. An item too long for a whole line still starts a new one, unless it
// begins at column 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, RedirectedOutput,
    ::testing::Values(
        BytesCase{"PileQuestionEndsWithCarriageReturnAndLineFeed",
                  {std::string("How many matches, pile"), std::string(" 1 "),
                   std::string("should have?"), EndLine{}},
                  "How many matches, pile 1 should have?\r\n", 1},
        BytesCase{"NumberAfter78StartsANewLine", {k78, std::string(" 12 ")},
                  k78 + "\r\n 12 ", 5},
        BytesCase{"LongTextStaysOnOneLine", {Repeat('c', 100)}, Repeat('c', 100), 101},
        BytesCase{"AnItemAfterALongTextStartsANewLine", {Repeat('c', 100), std::string("x")},
                  Repeat('c', 100) + "\r\nx", 2},
        BytesCase{"FullLineThenLineEndGivesOneLineEnd", {k80, EndLine{}, std::string("b")},
                  k80 + "\r\nb", 2},
        BytesCase{"OneCharacterAfter79FitsTheNextDoesNot",
                  {k79, std::string("z"), std::string("q")}, k79 + "z\r\nq", 2},
        BytesCase{"EmptyItemWritesNothing", {k80, std::string()}, k80, 81},
        BytesCase{"TabGoesToTheNextStop", {std::string("ab"), std::uint8_t{9}}, "ab\t", 9},
        BytesCase{"TabOnAStopGoesToTheNextOne", {Repeat('a', 8), std::uint8_t{9}},
                  Repeat('a', 8) + "\t", 17},
        BytesCase{"ItemFillingTheRestAfterATabFits",
                  {std::string("ab"), std::uint8_t{9}, Repeat('d', 72)}, "ab\t" + Repeat('d', 72),
                  81},
        BytesCase{"ItemOneLongerAfterATabStartsANewLine",
                  {std::string("ab"), std::uint8_t{9}, Repeat('d', 73)},
                  "ab\t\r\n" + Repeat('d', 73), 74},
        BytesCase{"HomeSetsTheColumnToOne", {k78, std::uint8_t{11}, k80}, k78 + "\x0b" + k80, 81},
        BytesCase{"FormFeedSetsTheColumnToOne", {k78, std::uint8_t{12}, k80}, k78 + "\x0c" + k80,
                  81},
        BytesCase{"CodeZeroIsNotWritten", {std::string("a"), std::uint8_t{0}, std::string("b")},
                  "ab", 3},
        BytesCase{"LineFeedInAnItemIsALineEnd", {std::string("a\nb")}, "a\r\nb", 2},
        BytesCase{"CarriageReturnIsALineEnd", {std::string("a"), std::uint8_t{13}}, "a\r\n", 1},
        BytesCase{"BellAndCursorMovesAreBytesOfOneColumn",
                  {std::uint8_t{7}, std::uint8_t{28}, std::uint8_t{29}, std::uint8_t{30},
                   std::uint8_t{31}},
                  "\x07\x1c\x1d\x1e\x1f", 6}),
    [](const auto& info) { return std::string(info.param.name); });

// Only text is redirected: colour changes and clearing go on working on the display, and clearing
// adds no bytes to the output.
TEST(RedirectedOutputDisplay, ColoursAndClearingStillActOnTheDisplay) {
  ScreenFixture screen(DisplayMode{}, /*outputIsConsole=*/false);
  // Cells planted in the text area and in the bottom row, so the blank rows checked below can only
  // come from the clearing.
  screen.display.StoreCell(3, 3, 'X', 7);
  screen.display.StoreCell(25, 1, 'Y', 7);
  PrintText(screen.console, "abc", false);
  SetColor(screen.console, 14, 1);
  ClearScreen(screen.console);
  EXPECT_EQ(screen.system.output, "abc");
  // Three letters take the column from 1 to 4, and ClearScreen leaves that count alone although it
  // sends the cursor home.
  EXPECT_EQ(screen.console.state.outputColumn, 4);
  EXPECT_EQ(RowText(screen.display, 3), "");
  EXPECT_EQ(RowText(screen.display, 25), "");
  EXPECT_TRUE(screen.RowHasAttribute(3, 0x1E));
  EXPECT_TRUE(screen.RowHasAttribute(25, 0x1E));
  EXPECT_EQ(screen.console.state.cursorRow, 1);
}

TEST(RedirectedOutputDisplay, ItemRuleUsesTheWidthOfAFortyColumnScreen) {
  ScreenFixture screen(DisplayMode{40, 25, true}, /*outputIsConsole=*/false);
  for (const char* text : {"From pile ", " 2 ", " remove ", " 3 "}) {
    WriteItem(screen.console, text);
  }
  // The four items take 10 + 3 + 8 + 3 = 24 columns, which leaves the column at 25. The last text
  // has 30 characters and would end at 54, past 40, so a line end comes before it.
  PrintText(screen.console, " matches. ----I'm winning.....", true);
  EXPECT_EQ(screen.system.output,
            "From pile  2  remove  3 \r\n matches. ----I'm winning.....\r\n");
}

// The operations that write several items or a text and its line end at once
// give the bytes and the column of their parts written one by one, from any
// column (the column counts past the screen's width and wraps after 255), for
// texts around the lengths that go out as one piece, with and without control
// codes.
struct JoinedOperation {
  const char* name;
  // Both members take the same arguments, and lambdas without captures convert to such plain
  // function pointers, so the table needs no wrapper type.
  void (*whole)(Console&, std::string_view);
  void (*inParts)(Console&, std::string_view);
};

TEST(RedirectedOutputJoined, GiveTheBytesAndColumnOfTheirPartsOneByOne) {
  const JoinedOperation operations[] = {
      {"PrintText ending the line", [](Console& c, std::string_view t) { PrintText(c, t, true); },
       [](Console& c, std::string_view t) {
         WriteItem(c, t);
         NewLine(c);
       }},
      {"PrintText", [](Console& c, std::string_view t) { PrintText(c, t, false); },
       [](Console& c, std::string_view t) { WriteItem(c, t); }},
      {"WriteCharsEndingLine", [](Console& c, std::string_view t) { WriteCharsEndingLine(c, t); },
       [](Console& c, std::string_view t) {
         // The reference here starts with WriteChars, where the one for PrintText starts with
         // WriteItem.
         WriteChars(c, t);
         NewLine(c);
       }},
      {"WritePrompt", [](Console& c, std::string_view t) { WritePrompt(c, t); },
       [](Console& c, std::string_view t) {
         WriteItem(c, t);
         // The question mark and blank form an item of their own. From column 80 they would need
         // 80 and 81, so they may move to a new line while the prompt's text stays behind.
         WriteItem(c, "? ");
       }},
  };
  std::vector<std::string> texts;
  for (const int length : {0, 1, 2, 3, 4, 7, 8, 9, 15, 16, 17, 28, 29, 30, 31, 32, 33, 80, 81}) {
    std::string text;
    // Cycling through the alphabet makes a lost, repeated or swapped piece visible, which one
    // repeated letter would hide.
    for (int i = 0; i < length; ++i) text.push_back(static_cast<char>('a' + i % 26));
    texts.push_back(text);
    for (const char control : {'\0', '\t', '\n', '\r', '\x0b'}) {
      // First, middle and last place. Short texts repeat a place, which costs time but changes no
      // result.
      for (const int at : {0, length / 2, length - 1}) {
        // An empty text has no character to replace, and length - 1 would turn into a huge index.
        if (length == 0) continue;
        std::string with = text;
        with[static_cast<std::size_t>(at)] = control;
        texts.push_back(with);
      }
    }
  }
  for (const JoinedOperation& operation : operations) {
    for (const int column : {1, 2, 30, 48, 49, 50, 51, 52, 78, 79, 80, 81, 82, 200, 250, 255}) {
      for (const std::string& text : texts) {
        // Two new consoles for each combination, so both sides start with no output and differ
        // only in how the text is written.
        ScreenFixture whole(DisplayMode{}, /*outputIsConsole=*/false);
        ScreenFixture parts(DisplayMode{}, /*outputIsConsole=*/false);
        whole.console.state.outputColumn = static_cast<std::uint8_t>(column);
        parts.console.state.outputColumn = static_cast<std::uint8_t>(column);
        operation.whole(whole.console, text);
        operation.inParts(parts.console, text);
        const std::string where = std::string(operation.name) + " from column " +
                                  std::to_string(column) + ", " +
                                  std::to_string(text.size()) + " bytes";
        // A fatal check ends the test at the first difference, which keeps one fault from filling
        // the log from thousands of combinations.
        ASSERT_EQ(whole.system.output, parts.system.output) << where;
        ASSERT_EQ(whole.console.state.outputColumn, parts.console.state.outputColumn) << where;
      }
    }
  }
}

// A number's item is an item: a new line first when it does not fit.
TEST(RedirectedOutputJoined, ANumberIsAnItemOfItsTextAndBlank) {
  // The columns from 76 up move the screen's edge through the item: five characters fit from 76
  // but not from 77, three fit from 78 but not from 79.
  for (const int column : {1, 76, 77, 78, 79, 80, 81, 255}) {
    // Both zeros are listed because they compare equal yet differ in their sign bit.
    for (const float value : {0.0f, -0.0f, 7.0f, 42.0f, 99.0f, 99.5f, 100.0f, -3.0f, 1e10f}) {
      ScreenFixture number(DisplayMode{}, /*outputIsConsole=*/false);
      ScreenFixture item(DisplayMode{}, /*outputIsConsole=*/false);
      number.console.state.outputColumn = static_cast<std::uint8_t>(column);
      item.console.state.outputColumn = static_cast<std::uint8_t>(column);
      PrintNumber(number.console, value);
      // The expected side uses FormatNumber too, so this test covers the added blank and the
      // placing of the item, not the digits themselves.
      WriteItem(item.console, FormatNumber(value) + " ");
      ASSERT_EQ(number.system.output, item.system.output) << value << " from column " << column;
      ASSERT_EQ(number.console.state.outputColumn, item.console.state.outputColumn) << value;
    }
  }
}

}  // namespace
}  // namespace korv::testing

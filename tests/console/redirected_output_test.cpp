// Standard output that is not the console: the same operations give bytes,
// with the item rule counted on the output column and the screen's width.
#include <gtest/gtest.h>

#include "console/screen_fixture.hpp"
#include "support/row_text.hpp"

namespace korv::testing {
namespace {

struct BytesCase {
  const char* name;
  std::vector<OutputStep> steps;
  std::string bytes;
  int outputColumn;
};
void PrintTo(const BytesCase& c, std::ostream* out) { *out << c.name; }

class RedirectedOutput : public ::testing::TestWithParam<BytesCase> {};

TEST_P(RedirectedOutput, WritesTheBytesAndCountsTheColumn) {
  const BytesCase& c = GetParam();
  ScreenFixture screen(DisplayMode{}, /*outputIsConsole=*/false);
  screen.PutCursor(5, 7);
  RunSteps(screen.console, c.steps);
  EXPECT_EQ(screen.system.output, c.bytes);
  EXPECT_EQ(screen.console.state.outputColumn, c.outputColumn);
  // The display receives no text and its cursor does not move.
  EXPECT_EQ(screen.Rows(25), std::vector<std::string>(25));
  EXPECT_EQ(screen.console.state.cursorRow, 5);
  EXPECT_EQ(screen.console.state.cursorColumn, 7);
}

const std::string k78 = Repeat('a', 78);
const std::string k79 = Repeat('a', 79);
const std::string k80 = Repeat('a', 80);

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

TEST(RedirectedOutputDisplay, ColoursAndClearingStillActOnTheDisplay) {
  ScreenFixture screen(DisplayMode{}, /*outputIsConsole=*/false);
  screen.display.StoreCell(3, 3, 'X', 7);
  screen.display.StoreCell(25, 1, 'Y', 7);
  PrintText(screen.console, "abc", false);
  SetColor(screen.console, 14, 1);
  ClearScreen(screen.console);
  EXPECT_EQ(screen.system.output, "abc");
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
  PrintText(screen.console, " matches. ----I'm winning.....", true);
  EXPECT_EQ(screen.system.output,
            "From pile  2  remove  3 \r\n matches. ----I'm winning.....\r\n");
}

}  // namespace
}  // namespace korv::testing

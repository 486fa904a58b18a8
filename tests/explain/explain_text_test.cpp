// The explanation in text: exact pages for the kinds of position at both
// widths (tests/explain/expected), and every line of a sample within its width.
#include "explain/explain_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/differential.hpp"
#include "support/shell.hpp"

namespace korv {
namespace {

// The size comes first, the reverse of the vector constructor; its parentheses matter, as braces
// would make a list of two elements.
std::vector<int> Repeated(int size, int count) { return std::vector<int>(count, size); }

std::vector<int> OneTo(int largest) {
  std::vector<int> piles;
  for (int size = 1; size <= largest; ++size) piles.push_back(size);
  return piles;
}

TEST(ExplainTextTest, GivesTheExpectedPages) {
  struct Case {
    std::vector<int> piles;
    int width;
    const char* page;
  };
  // Both long positions fill the largest count of 50 piles, one for each kind of page: fifty equal
  // piles cancel in pairs to parity 0, while 1 to 50 leaves parity 51.
  const Case cases[] = {
      {{3, 4, 5}, 80, "winning_3_4_5.txt"},
      {{1, 2, 3}, 80, "zero_parity_1_2_3.txt"},
      {{1, 1, 1}, 80, "singles_1_1_1.txt"},
      {{7}, 80, "single_pile_7.txt"},
      {{0, 0, 0}, 80, "empty_0_0_0.txt"},
      {{7, 12}, 40, "winning_7_12_at_40.txt"},
      {Repeated(50, 50), 80, "fifty_of_50_at_80.txt"},
      {Repeated(50, 50), 40, "fifty_of_50_at_40.txt"},
      {OneTo(50), 80, "one_to_50_at_80.txt"},
      {OneTo(50), 40, "one_to_50_at_40.txt"},
  };
  for (const Case& c : cases) {
    const std::string expected =
        testing::ReadFile(std::string(KORV_SOURCE_DIR "/tests/explain/expected/") + c.page);
    // An empty expected page would match an empty text, so the whole test stops here, leaving the
    // later cases unrun.
    ASSERT_FALSE(expected.empty()) << c.page;
    EXPECT_EQ(explain::TextOf(explain::ExplainPosition(c.piles), c.width), expected) << c.page;
  }
}

TEST(ExplainTextTest, EveryLineFitsItsWidth) {
  for (std::uint64_t index = 0; index < 300; ++index) {
    const std::vector<int> piles = testing::RandomPosition(index).sizes;
    for (const int width : {80, 40}) {
      const std::string text = explain::TextOf(explain::ExplainPosition(piles), width);
      std::size_t start = 0;
      // Each pass measures one line without its line end: for "ab\ncd\n" start goes 0, 3, 6.
      for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        EXPECT_LE(end - start, static_cast<std::size_t>(width))
            << text.substr(start, end - start) << "\nof " << ::testing::PrintToString(piles);
      }
      // The loop never measures what follows the last line end, so this check catches an
      // unfinished line.
      EXPECT_EQ(start, text.size()) << "the text ends in a line end";
    }
  }
}

// The README shows the page of 3 4 5 as it is.
TEST(ExplainTextTest, TheReadmeShowsTheTextAsItIs) {
  const std::string readme = testing::ReadFile(KORV_SOURCE_DIR "/README.md");
  const std::string page = testing::ReadFile(KORV_SOURCE_DIR "/tests/explain/expected/winning_3_4_5.txt");
  // The command before the page and the closing fence after it are part of the search, so an extra
  // or missing line at either end of the README's copy fails too.
  EXPECT_NE(readme.find("$ korv --explain 3 4 5\n" + page + "```\n"), std::string::npos);
}

// COLUMNS where it is a number, else the window's width; 0 is no window.
TEST(ExplainTextTest, WidthIsFortyOnlyWhereTheWindowIsNarrower) {
  struct Case {
    const char* columns;
    int window;
    int width;
  };
  // The limit lies between 79 and 80. "-5" with a window of 100 must give 80, so it does not count
  // as a narrow width; "99999999999" with a window of 60 must also give 80, so a number too large
  // for an int still counts as wide.
  const Case cases[] = {
      {nullptr, 0, 80},   {nullptr, 80, 80},  {nullptr, 79, 40}, {nullptr, 200, 80},
      {nullptr, 20, 40},  {"40", 0, 40},      {"79", 120, 40},   {"80", 40, 80},
      {"132", 40, 80},    {"", 60, 40},       {"wide", 60, 40},  {"0", 60, 40},
      {"-5", 100, 80},    {"99999999999", 60, 80},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(explain::TextWidth(c.columns, c.window), c.width)
        << (c.columns ? c.columns : "(unset)") << " " << c.window;
  }
}

}  // namespace
}  // namespace korv

// The reading of a typed position: sizes between blanks or commas, checked by
// the game's own entry checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "explain/explanation.hpp"

namespace korv {
namespace {

TEST(ReadPositionTest, ReadsSizesBetweenBlanksAndCommas) {
  struct Case {
    std::string text;
    std::vector<int> piles;
  };
  // A run of blanks, commas, tabs or carriage returns separates only once, so ",," makes no empty
  // pile. Leading zeros are dropped: "007" is 7. A text without sizes is accepted as a position of
  // no piles.
  const Case cases[] = {
      {"3 4 5", {3, 4, 5}},        {"3,4,5", {3, 4, 5}},  {" 3 ,\t4,, 5 \r", {3, 4, 5}},
      {"0", {0}},                  {"50 007", {50, 7}},   {"", {}},
      {" , ", {}},                 {"0 0 0", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The 99 must be gone afterwards, even for an empty text, so the reading has to replace the
    // old contents and not append to them.
    std::vector<int> piles{99};
    EXPECT_EQ(explain::ReadPosition(c.text, piles), "") << c.text;
    EXPECT_EQ(piles, c.piles) << c.text;
  }
  std::vector<int> piles;
  std::string text;
  // The blank after the last size must not count as a 51st pile.
  for (int pile = 0; pile < 50; ++pile) text += "50 ";
  EXPECT_EQ(explain::ReadPosition(text, piles), "");
  EXPECT_EQ(piles, std::vector<int>(50, 50));
}

TEST(ReadPositionTest, RefusesWhatTheDialogueRefuses) {
  struct Case {
    std::string text;
    std::string refusal;
  };
  // Every size here is valid, so only the count can cause the refusal.
  std::string fiftyOne;
  for (int pile = 0; pile < 51; ++pile) fiftyOne += "1,";
  // The refusal quotes the word as typed and counts piles from 1. "3.0" is refused though its
  // value is whole. An escape byte is shown as the characters \x1B, and a typed backslash as \x5C,
  // so the two cannot be confused.
  const Case cases[] = {
      {"3 51", "'51' (pile 2): A pile holds 0 to 50 matches"},
      {"-1", "'-1' (pile 1): A pile holds 0 to 50 matches"},
      {"2.5", "'2.5' (pile 1): A pile holds 0 to 50 matches"},
      {"3.0", "'3.0' (pile 1): A pile holds 0 to 50 matches"},
      {"1e1", "'1e1' (pile 1): A pile holds 0 to 50 matches"},
      {"+3", "'+3' (pile 1): A pile holds 0 to 50 matches"},
      {"three", "'three' (pile 1): A pile holds 0 to 50 matches"},
      {"99999999999999999999", "'99999999999999999999' (pile 1): A pile holds 0 to 50 matches"},
      {"1 \x1b[2J", "'\\x1B[2J' (pile 2): A pile holds 0 to 50 matches"},
      {"a\\b", "'a\\x5Cb' (pile 1): A pile holds 0 to 50 matches"},
      {fiftyOne, "51 piles: At most 50 piles"},
  };
  for (const Case& c : cases) {
    std::vector<int> piles;
    EXPECT_EQ(explain::ReadPosition(c.text, piles), c.refusal) << c.text;
  }
}

}  // namespace
}  // namespace korv

// The game against its reference rendering, output byte for output byte, on
// every small position, every position of one or two piles, random large ones
// and the odd pile counts.
#include "differential.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korv {
namespace {

using testing::CompareWithReference;
using testing::Position;
using testing::RandomPosition;

// Compares every position the generator gives; reports how many differ and
// the first few in full.
class Differences {
 public:
  void Check(const Position& position) {
    ++compared_;
    const std::string difference = CompareWithReference(position);
    if (difference.empty()) return;
    if (++differing_ <= 3) ADD_FAILURE() << difference;
  }
  ~Differences() { EXPECT_EQ(differing_, 0) << "of " << compared_ << " positions"; }
  long Compared() const { return compared_; }

 private:
  long compared_ = 0;
  long differing_ = 0;
};

// Every position of `piles` piles with sizes 0 to `largest` whose first pile
// lies in [firstLow, firstHigh], the last pile counting fastest; returns how
// many there were.
long CheckEveryPosition(int piles, int largest, int firstLow, int firstHigh) {
  Differences differences;
  Position position{std::to_string(piles), std::vector<int>(piles, 0)};
  if (piles > 0) position.sizes[0] = firstLow;
  for (;;) {
    differences.Check(position);
    int pile = piles - 1;
    while (pile > 0 && position.sizes[pile] == largest) position.sizes[pile--] = 0;
    if (pile < 0 || (pile == 0 && position.sizes[0] == firstHigh)) return differences.Compared();
    ++position.sizes[pile];
  }
}

// The small positions in parts of about equal size, so that they run side by side.
struct SmallPositions {
  int piles;
  int firstLow;
  int firstHigh;
};

std::string PartName(const ::testing::TestParamInfo<SmallPositions>& info) {
  const SmallPositions& part = info.param;
  return std::to_string(part.piles) + "_piles_first_" + std::to_string(part.firstLow) + "_to_" +
         std::to_string(part.firstHigh);
}

class EveryPositionOfUpToFourPilesOfUpToFifteen : public ::testing::TestWithParam<SmallPositions> {
};

TEST_P(EveryPositionOfUpToFourPilesOfUpToFifteen, PlaysAsTheReference) {
  const SmallPositions& part = GetParam();
  long count = part.piles > 0 ? part.firstHigh - part.firstLow + 1 : 1;
  for (int pile = 2; pile <= part.piles; ++pile) count *= 16;
  EXPECT_EQ(CheckEveryPosition(part.piles, 15, part.firstLow, part.firstHigh), count);
}

INSTANTIATE_TEST_SUITE_P(DifferentialTest, EveryPositionOfUpToFourPilesOfUpToFifteen,
                         ::testing::Values(SmallPositions{0, 0, 0}, SmallPositions{1, 0, 15},
                                           SmallPositions{2, 0, 15}, SmallPositions{3, 0, 15},
                                           SmallPositions{4, 0, 3}, SmallPositions{4, 4, 7},
                                           SmallPositions{4, 8, 11}, SmallPositions{4, 12, 15}),
                         PartName);

TEST(DifferentialTest, EveryPositionOfOneOrTwoPilesOfUpToFifty) {
  EXPECT_EQ(CheckEveryPosition(1, 50, 0, 50), 51);
  EXPECT_EQ(CheckEveryPosition(2, 50, 0, 50), 51 * 51);
}

TEST(DifferentialTest, RandomPositionsOfUpToFiftyPilesOfUpToFifty) {
  Differences differences;
  for (std::uint64_t index = 0; index < 300; ++index) differences.Check(RandomPosition(index));
}

TEST(DifferentialTest, OddPileCountsAndEmptyPiles) {
  const std::vector<int> fifty(50, 50);
  const std::vector<int> fortyNine(49, 50);
  const std::vector<int> empty(50, 0);
  const Position positions[] = {
      {"0", {}},         {"-0", {}},           {"-2", {}},
      {"-1E30", {}},     {"0.5", {}},          {".999", {}},
      {"2.5", {3, 5}},   {"2.5", {1, 1}},      {"1.5", {7}},
      {"1.5", {0}},      {"3.999", {1, 2, 3}}, {"3", {0, 0, 0}},
      {"50", empty},     {"50", fifty},        {"49.5", fortyNine},
      {"49", fortyNine}, {"3", {0, 3, 3}},     {"5", {8, 12, 24, 11, 23}},
      {"2", {50, 50}},   {"1", {0}},
  };
  Differences differences;
  for (const Position& position : positions) differences.Check(position);
}

}  // namespace
}  // namespace korv

// The game against its reference rendering, output byte for output byte, on
// every small position, every position of one or two piles, random large ones
// and the odd pile counts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "differential.hpp"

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

 private:
  long compared_ = 0;
  long differing_ = 0;
};

// Every position of `piles` piles with sizes 0 to `largest`, the last pile
// counting fastest.
void ForEachPosition(int piles, int largest, const std::function<void(const Position&)>& check) {
  Position position{std::to_string(piles), std::vector<int>(piles, 0)};
  for (;;) {
    check(position);
    int pile = piles - 1;
    while (pile >= 0 && position.sizes[pile] == largest) position.sizes[pile--] = 0;
    if (pile < 0) return;
    ++position.sizes[pile];
  }
}

TEST(DifferentialTest, EveryPositionOfUpToFourPilesOfUpToFifteen) {
  Differences differences;
  for (int piles = 0; piles <= 4; ++piles) {
    ForEachPosition(piles, 15, [&](const Position& p) { differences.Check(p); });
  }
}

TEST(DifferentialTest, EveryPositionOfOneOrTwoPilesOfUpToFifty) {
  Differences differences;
  for (int piles = 1; piles <= 2; ++piles) {
    ForEachPosition(piles, 50, [&](const Position& p) { differences.Check(p); });
  }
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
      {"0", {}},          {"-0", {}},           {"-2", {}},         {"-1E30", {}},
      {"0.5", {}},        {".999", {}},         {"2.5", {3, 5}},    {"2.5", {1, 1}},
      {"1.5", {7}},       {"1.5", {0}},         {"3.999", {1, 2, 3}}, {"3", {0, 0, 0}},
      {"50", empty},      {"50", fifty},        {"49.5", fortyNine},  {"49", fortyNine},
      {"3", {0, 3, 3}},   {"5", {8, 12, 24, 11, 23}}, {"2", {50, 50}}, {"1", {0}},
  };
  Differences differences;
  for (const Position& position : positions) differences.Check(position);
}

}  // namespace
}  // namespace korv

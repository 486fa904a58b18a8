// The winning moves against an oracle that tries every move: a pile carries a
// winning move exactly when taking some amount from it leaves parity 0.
#include <gtest/gtest.h>

#include <vector>

#include "differential.hpp"
#include "game/game.hpp"
#include "position.hpp"

namespace korv {
namespace {

using testing::RandomPosition;
using testing::TypedPosition;
using testing::ZeroingAmounts;

void ExpectTheMovesThatLeaveParityZero(const std::vector<int>& sizes) {
  auto game = TypedPosition(sizes);
  AnalysePosition(*game);
  const std::vector<int> amounts = ZeroingAmounts(sizes);
  int idle = 0;
  for (int pile = 1; pile <= static_cast<int>(sizes.size()); ++pile) {
    const int amount = amounts[pile - 1];
    EXPECT_EQ(game->movePile[pile], amount ? pile : 0) << ::testing::PrintToString(sizes);
    EXPECT_EQ(game->removeAmount[pile], amount) << ::testing::PrintToString(sizes);
    idle += amount == 0;
  }
  EXPECT_EQ(game->idleCount, idle) << ::testing::PrintToString(sizes);
}

TEST(AnalysisTest, EveryThreePilePositionUpToFifteenHasExactlyTheZeroingMoves) {
  for (int a = 0; a <= 15; ++a) {
    for (int b = 0; b <= 15; ++b) {
      for (int c = 0; c <= 15; ++c) ExpectTheMovesThatLeaveParityZero({a, b, c});
    }
  }
}

TEST(AnalysisTest, LargePositionsHaveExactlyTheZeroingMoves) {
  for (std::uint64_t index = 0; index < 200; ++index) {
    ExpectTheMovesThatLeaveParityZero(RandomPosition(index).sizes);
  }
  ExpectTheMovesThatLeaveParityZero(std::vector<int>(50, 50));
  ExpectTheMovesThatLeaveParityZero(std::vector<int>(49, 50));
}

// Only the whole piles up to the count are analysed; a count below 1 analyses none.
TEST(AnalysisTest, PileCountSelectsThePilesAnalysed) {
  struct Case {
    Single count;
    int parity;
    int idle;
    int thirdMovePile;
  };
  const Case cases[] = {{3, 1, 0, 3},    {2.5f, 6, 1, 0}, {2, 6, 1, 0}, {1, 3, 0, 0},
                        {0.5f, 0, 0, 0}, {0, 0, 0, 0},    {-2, 0, 0, 0}};
  for (const Case& c : cases) {
    auto game = TypedPosition({3, 5, 7}, c.count);
    AnalysePosition(*game);
    EXPECT_EQ(game->parity, c.parity) << c.count;
    EXPECT_EQ(game->idleCount, c.idle) << c.count;
    EXPECT_EQ(game->movePile[3], c.thirdMovePile) << c.count;
  }
}

// An analysis starts from nothing: nothing of an earlier one stays.
TEST(AnalysisTest, ASecondAnalysisSeesOnlyItsOwnPosition) {
  auto game = TypedPosition({3, 5, 6, 50});
  AnalysePosition(*game);
  game->pileCount = 3;
  game->pileSize[1] = 1;
  game->pileSize[2] = 2;
  game->pileSize[3] = 3;
  AnalysePosition(*game);
  EXPECT_EQ(game->parity, 0);
  EXPECT_EQ(game->idleCount, 3);
  for (int pile = 1; pile <= 3; ++pile) {
    EXPECT_EQ(game->movePile[pile], 0) << pile;
    EXPECT_EQ(game->removeAmount[pile], 0) << pile;
  }
  game->totalMatches = 6;
  ScoreTrialMoves(*game);  // every trial leaves one reply, as the piles 1, 2 and 3 alone do
  EXPECT_EQ(game->bestRatio, Store(1.0 / 5));
}

}  // namespace
}  // namespace korv

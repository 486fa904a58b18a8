#include <gtest/gtest.h>

#include "game/game.hpp"
#include "position.hpp"

namespace korv {
namespace {

using testing::Parity;
using testing::TypedPosition;

TEST(TrialMovesTest, ChoosesTheMoveWithTheLowestReplyRatio) {
  struct Case {
    std::initializer_list<Single> sizes;
    Single pile, amount;
  };
  const Case cases[] = {
      {{1, 2, 3}, 1, 1},
      {{8, 12, 24, 11, 23}, 2, 1},  // pile 1 leaves three replies, piles 2, 4 and 5 one
      {{1, 1}, 1, 1},
      {{2, 2}, 1, 1},
      {{4, 4, 4, 4}, 1, 1},
      {{10, 20, 30}, 1, 1},
      {{0, 3, 3}, 2, 1},  // the empty pile offers no trial move
  };
  for (const Case& c : cases) {
    auto game = TypedPosition(c.sizes);
    ScoreTrialMoves(*game);
    EXPECT_EQ(game->BestPile, c.pile) << "piles " << c.sizes.size();
    EXPECT_EQ(game->BestAmount, c.amount) << "piles " << c.sizes.size();
  }
}

TEST(TrialMovesTest, ScoresEveryAmountByRepliesPerMatchLeft) {
  auto game = TypedPosition({1, 2, 3});
  ScoreTrialMoves(*game);
  const Single fifth = Store(1.0 / 5);
  const Single quarter = Store(1.0 / 4);
  const Single third = Store(1.0 / 3);
  EXPECT_EQ(game->ReplyRatio[1][1], fifth);
  EXPECT_EQ(game->ReplyRatio[2][1], fifth);
  EXPECT_EQ(game->ReplyRatio[2][2], quarter);
  EXPECT_EQ(game->ReplyRatio[3][1], fifth);
  EXPECT_EQ(game->ReplyRatio[3][2], quarter);
  EXPECT_EQ(game->ReplyRatio[3][3], third);
  EXPECT_EQ(game->MatchesLeft[3][3], 3);
  EXPECT_EQ(game->ReplyRatio[1][2], 0);  // beyond the pile: never written
  EXPECT_EQ(game->BestRatio, fifth);

  auto larger = TypedPosition({8, 12, 24, 11, 23});
  ScoreTrialMoves(*larger);
  EXPECT_EQ(larger->ReplyCount[1][1], 3);
  EXPECT_EQ(larger->ReplyRatio[1][1], Store(3.0 / 77));
  EXPECT_EQ(larger->ReplyRatio[2][1], Store(1.0 / 77));
}

// Each trial analysis must see its own position only: the reply counts agree
// with the whole-number rule applied to a fresh trial position.
TEST(TrialMovesTest, EveryTrialIsAnalysedAfreshWithoutTracesOfTheOneBefore) {
  const std::initializer_list<Single> positions[] = {
      {1, 2, 3}, {8, 12, 24, 11, 23}, {50, 50}, {33, 17, 48, 0, 2}, {7, 0, 7}};
  for (const auto& sizes : positions) {
    auto game = TypedPosition(sizes);
    ScoreTrialMoves(*game);
    const int pileCount = static_cast<int>(sizes.size());
    for (int pile = 1; pile <= pileCount; ++pile) {
      for (int amount = 1; amount <= game->PileSize[pile]; ++amount) {
        auto trial = TypedPosition(sizes);
        trial->WorkSize[pile] -= Single(amount);
        const int parity = Parity(*trial, pileCount);
        Single replies = 0;
        for (int other = 1; other <= pileCount; ++other) {
          const int size = static_cast<int>(trial->WorkSize[other]);
          if (size != 0 && (size ^ parity) < size) replies += 1;
        }
        EXPECT_EQ(game->ReplyCount[pile][amount], replies) << pile << " - " << amount;
      }
    }
  }
}

TEST(TrialMovesTest, LeavesTheWorkingSizesAsTyped) {
  auto game = TypedPosition({8, 12, 24, 11, 23});
  ScoreTrialMoves(*game);
  for (int pile = 0; pile < kTableSize; ++pile) {
    EXPECT_EQ(game->WorkSize[pile], game->PileSize[pile]) << pile;
  }
}

TEST(TrialMovesTest, WithoutTrialMovesNamesPileZeroAmountZero) {
  for (const Single count : {0.0f, -3.0f}) {
    auto game = TypedPosition({}, count);
    ScoreTrialMoves(*game);
    EXPECT_EQ(game->BestPile, 0);
    EXPECT_EQ(game->BestAmount, 0);
    EXPECT_EQ(game->BestRatio, 1000);
  }
  auto empty = TypedPosition({0, 0});
  ScoreTrialMoves(*empty);
  EXPECT_EQ(empty->BestPile, 0);
  EXPECT_EQ(empty->BestAmount, 0);
}

}  // namespace
}  // namespace korv

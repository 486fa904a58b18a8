// The move choice against an oracle that plays out every trial move and finds
// the replies to it by the xor rule, which the analysis test holds against
// trying every move.
#include <gtest/gtest.h>

#include <vector>

#include "differential.hpp"
#include "game/game.hpp"
#include "position.hpp"

namespace korv {
namespace {

using testing::RandomPosition;
using testing::TypedPosition;

struct Choice {
  int pile = 0;
  int amount = 0;
  Single ratio = 1000;
};

// Every trial move scored by the piles in which the opponent could answer with
// a move to parity 0 (a pile whose size xor the parity is smaller), per match
// left; the first strictly lowest ratio wins.
Choice OracleChoice(const std::vector<int>& sizes) {
  int total = 0;
  for (const int size : sizes) total += size;
  Choice best;
  for (std::size_t pile = 0; pile < sizes.size(); ++pile) {
    for (int amount = 1; amount <= sizes[pile]; ++amount) {
      std::vector<int> trial = sizes;
      trial[pile] -= amount;
      int parity = 0;
      for (const int size : trial) parity ^= size;
      int replies = 0;
      for (const int size : trial) replies += (size ^ parity) < size;
      const Single ratio = static_cast<Single>(replies) / static_cast<Single>(total - amount);
      if (ratio < best.ratio) best = {static_cast<int>(pile) + 1, amount, ratio};
    }
  }
  return best;
}

Choice GameChoice(const std::vector<int>& sizes) {
  auto game = TypedPosition(sizes);
  AnalysePosition(*game);
  ScoreTrialMoves(*game);
  return {game->bestPile, game->bestAmount, game->bestRatio};
}

void ExpectTheOracleChoice(const std::vector<int>& sizes) {
  const Choice game = GameChoice(sizes);
  const Choice oracle = OracleChoice(sizes);
  const auto shown = ::testing::PrintToString(sizes);
  EXPECT_EQ(game.pile, oracle.pile) << shown;
  EXPECT_EQ(game.amount, oracle.amount) << shown;
  EXPECT_EQ(game.ratio, oracle.ratio) << shown;
}

TEST(TrialMovesTest, ChoosesTheMoveWithTheLowestReplyRatio) {
  struct Case {
    std::vector<int> sizes;
    int pile, amount;
    double ratio;
  };
  const Case cases[] = {
      {{1, 2, 3}, 1, 1, 1.0 / 5},             // equal ratios: the first one
      {{8, 12, 24, 11, 23}, 2, 1, 1.0 / 77},  // pile 1 leaves three replies, piles 2, 4 and 5 one
      {{1, 1}, 1, 1, 1},
      {{2, 2}, 1, 1, 1.0 / 3},
      {{4, 4, 4, 4}, 1, 1, 3.0 / 15},
      {{10, 20, 30}, 1, 1, 1.0 / 59},
      {{0, 3, 3}, 2, 1, 1.0 / 5},  // the empty pile offers no trial move
  };
  for (const Case& c : cases) {
    const Choice choice = GameChoice(c.sizes);
    const auto shown = ::testing::PrintToString(c.sizes);
    EXPECT_EQ(choice.pile, c.pile) << shown;
    EXPECT_EQ(choice.amount, c.amount) << shown;
    EXPECT_EQ(choice.ratio, Store(c.ratio)) << shown;
  }
}

// Every zero-parity position of four piles up to 15 (where the game uses the
// choice), and large ones of both parities. Only a position with a single
// nonempty pile could leave no match at all, and the turn never scores one.
TEST(TrialMovesTest, EveryTrialMoveIsScoredByTheRepliesItLeaves) {
  for (int a = 0; a <= 15; ++a) {
    for (int b = 0; b <= 15; ++b) {
      for (int c = 0; c <= 15; ++c) ExpectTheOracleChoice({a, b, c, a ^ b ^ c});
    }
  }
  for (std::uint64_t index = 0; index < 300; ++index) {
    const std::vector<int> sizes = RandomPosition(index).sizes;
    int nonempty = 0;
    for (const int size : sizes) nonempty += size != 0;
    if (nonempty >= 2) ExpectTheOracleChoice(sizes);
  }
}

TEST(TrialMovesTest, WithoutTrialMovesNamesPileZeroAmountZero) {
  for (const Single count : {0.0f, -3.0f, 0.5f}) {
    auto game = TypedPosition({}, count);
    AnalysePosition(*game);
    ScoreTrialMoves(*game);
    EXPECT_EQ(game->bestPile, 0) << count;
    EXPECT_EQ(game->bestAmount, 0) << count;
    EXPECT_EQ(game->bestRatio, 1000) << count;
  }
  const Choice empty = GameChoice({0, 0});
  EXPECT_EQ(empty.pile, 0);
  EXPECT_EQ(empty.amount, 0);
}

}  // namespace
}  // namespace korv

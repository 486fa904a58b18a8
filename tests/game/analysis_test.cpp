#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/game.hpp"
#include "position.hpp"

namespace korv {
namespace {

using testing::TypedPosition;

struct Move {
  int pile;
  Single amount;
  bool operator==(const Move&) const = default;
};

// The winning moves as the report would print them: every pile that is not idle.
std::vector<Move> WinningMoves(const GameState& game, int pileCount) {
  std::vector<Move> moves;
  for (int pile = 1; pile <= pileCount; ++pile) {
    if (game.MovePile[pile] == 0 && game.RemoveAmount[pile] == 0) continue;
    moves.push_back({static_cast<int>(game.MovePile[pile]), game.RemoveAmount[pile]});
  }
  return moves;
}

void AnalyseTyped(GameState& game) {
  AnalysePosition(game, game.PileSize, false);
  CountWinningMoves(game);
}

TEST(AnalysisTest, FindsEveryWinningMoveOfTheTypedPosition) {
  struct Case {
    std::initializer_list<Single> sizes;
    std::vector<Move> moves;
    Single idle;
  };
  const Case cases[] = {
      {{3, 4, 5}, {{1, 2}}, 2},
      {{3, 5, 7}, {{1, 1}, {2, 1}, {3, 1}}, 0},
      {{6, 10, 15}, {{1, 1}, {2, 1}, {3, 3}}, 0},
      {{12, 7, 3, 9, 5}, {{1, 4}, {2, 4}, {5, 4}}, 2},
      {{7}, {{1, 7}}, 0},
      {{9, 9, 9}, {{1, 9}, {2, 9}, {3, 9}}, 0},
      {{1, 2, 3}, {}, 3},
      {{0, 5}, {{2, 5}}, 1},  // an empty pile is idle
      {{0, 0}, {}, 2},
  };
  for (const Case& c : cases) {
    auto game = TypedPosition(c.sizes);
    AnalyseTyped(*game);
    const int pileCount = static_cast<int>(c.sizes.size());
    EXPECT_EQ(WinningMoves(*game, pileCount), c.moves) << "piles " << pileCount;
    EXPECT_EQ(game->IdleCount, c.idle) << "piles " << pileCount;
  }
}

TEST(AnalysisTest, FillsTheDigitParityAndTargetTables) {
  auto game = TypedPosition({3, 4, 5});
  AnalyseTyped(*game);
  const Single digits[4][4] = {{}, {0, 1, 1, 0}, {0, 0, 0, 1}, {0, 1, 0, 1}};
  for (int pile = 1; pile <= 3; ++pile) {
    for (int digit = 1; digit <= 3; ++digit) {
      EXPECT_EQ(game->DigitTable[pile][digit], digits[pile][digit]) << pile << "," << digit;
    }
  }
  EXPECT_EQ(game->DigitCount, 3);
  EXPECT_EQ(game->ParityRow[1], 0);
  EXPECT_EQ(game->ParityRow[2], 1);
  EXPECT_EQ(game->ParityRow[3], 0);
  const Single targets[] = {0, 1, 6, 7};
  const Single rebuilt[] = {0, 3, 4, 5};
  const Single movePile[] = {0, 1, 0, 0};
  for (int pile = 1; pile <= 3; ++pile) {
    EXPECT_EQ(game->TargetSize[pile], targets[pile]) << pile;
    EXPECT_EQ(game->RebuiltSize[pile], rebuilt[pile]) << pile;
    EXPECT_EQ(game->MovePile[pile], movePile[pile]) << pile;
  }
  // Index 0 is never written.
  EXPECT_EQ(game->MovePile[0], 0);
  EXPECT_EQ(game->TargetSize[0], 0);
  EXPECT_EQ(game->DigitTable[0][1], 0);
}

TEST(AnalysisTest, SplitStopsOnTheLeadingDigit) {
  struct Case {
    Single size;
    Single digitCount;
  };
  const Case cases[] = {{1, 1}, {2, 2}, {6, 3}, {32, 6}, {50, 6}, {0, 1}};
  for (const Case& c : cases) {
    auto game = TypedPosition({c.size});
    AnalyseTyped(*game);
    EXPECT_EQ(game->DigitCount, c.digitCount) << c.size;
    EXPECT_EQ(game->RebuiltSize[1], c.size) << c.size;
  }
}

TEST(AnalysisTest, FractionalSizeWorksOnItsRoundedDigits) {
  // 2.5 splits as 2: with a pile of 1 the move takes 1 from it, an amount
  // computed from the digits and not from the typed 2.5.
  auto game = TypedPosition({2.5f, 1});
  AnalyseTyped(*game);
  EXPECT_EQ(game->RebuiltSize[1], 2);
  EXPECT_EQ(WinningMoves(*game, 2), (std::vector<Move>{{1, 1}}));
  // 3.5 splits as 4.
  auto rounded = TypedPosition({3.5f});
  AnalyseTyped(*rounded);
  EXPECT_EQ(WinningMoves(*rounded, 1), (std::vector<Move>{{1, 4}}));
}

TEST(AnalysisTest, FractionalPileCountAnalysesTheWholePilesBelowIt) {
  // 2.5 piles: piles 1 and 2 only (parity 3 xor 5); the third size is never read.
  auto game = TypedPosition({3, 5, 7}, 2.5f);
  AnalyseTyped(*game);
  EXPECT_EQ(WinningMoves(*game, 3), (std::vector<Move>{{2, 2}}));
  EXPECT_EQ(game->RebuiltSize[3], 0);
  EXPECT_EQ(game->IdleCount, 1);
}

TEST(AnalysisTest, NoPilesOrNegativeCountAnalyseNothing) {
  for (const Single count : {0.0f, -2.0f, 0.5f}) {
    auto game = TypedPosition({4, 4}, count);
    AnalyseTyped(*game);
    EXPECT_EQ(game->DigitCount, 1) << count;
    EXPECT_EQ(game->RebuiltSize[1], 0) << count;
    EXPECT_EQ(game->IdleCount, 0) << count;
  }
}

TEST(AnalysisTest, SkippingEmptyPilesLeavesTheirEntriesUntouched) {
  auto game = TypedPosition({0, 6, 3});
  game->MovePile[1] = 1;  // a stale entry of an earlier analysis
  game->TargetSize[1] = 9;
  AnalysePosition(*game, game->WorkSize, true);
  EXPECT_EQ(game->MovePile[1], 1);
  EXPECT_EQ(game->TargetSize[1], 9);
  EXPECT_EQ(game->TargetSize[2], 3);
  EXPECT_EQ(game->MovePile[2], 2);
  EXPECT_EQ(game->MovePile[3], 0);
}

// Every position of three piles up to 15 against the whole-number rule: a pile
// has a move exactly when its size xor the parity is smaller, and the move
// leaves that size.
TEST(AnalysisTest, AgreesWithTheXorRuleOnAllSmallPositions) {
  for (int a = 0; a <= 15; ++a) {
    for (int b = 0; b <= 15; ++b) {
      for (int c = 0; c <= 15; ++c) {
        auto game = TypedPosition({Single(a), Single(b), Single(c)});
        AnalyseTyped(*game);
        const int parity = a ^ b ^ c;
        Single idle = 0;
        int pile = 1;
        for (const int size : {a, b, c}) {
          const bool moves = (size ^ parity) < size;
          EXPECT_EQ(game->MovePile[pile], moves ? pile : 0) << a << " " << b << " " << c;
          EXPECT_EQ(game->RemoveAmount[pile], moves ? size - (size ^ parity) : 0);
          if (!moves) idle += 1;
          ++pile;
        }
        EXPECT_EQ(game->IdleCount, idle);
      }
    }
  }
}

}  // namespace
}  // namespace korv

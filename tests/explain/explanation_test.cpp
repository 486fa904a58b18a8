// The explanation against the dialogue: its winning moves are the turn's
// winning lines and its best try the turn's losing line, for every position
// of one to three piles of up to 50 and a sample of larger ones. Both games'
// moves against a search of the whole game tree, written here on its own.
#include "explain/explanation.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/differential.hpp"
#include "game/game.hpp"
#include "game/turn_run.hpp"

namespace korv {
namespace {

using explain::ExplainPosition;
using explain::Explanation;
using explain::Move;

std::string Shown(const std::vector<int>& piles) { return ::testing::PrintToString(piles); }

// A whole number as the dialogue prints it: a sign position and a blank after.
std::string Number(int value) { return " " + std::to_string(value) + " "; }

// The lines the dialogue writes for the explained position.
std::string ExpectedReport(const Explanation& facts) {
  std::string report;
  for (const Move& move : facts.winningMoves) {
    report += "From pile " + Number(move.pile) + " remove " + Number(move.amount) +
              " matches. ----I'm winning.....\r\n";
  }
  if (facts.parity == 0) {
    const Move& move = facts.bestTry.move;
    report += " From pile " + Number(facts.hasBestTry ? move.pile : 0) + " remove " +
              Number(facts.hasBestTry ? move.amount : 0) + " matches. ----I'm losing.....\r\n";
  }
  return report;
}

// The move lines of the turn's output: those that end in the verdict.
std::string ReportLines(const std::string& output) {
  std::string lines;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find("\r\n", start);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(start, end - start);
    if (line.find("----I'm") != std::string::npos) lines += line + "\r\n";
    start = end + 2;
  }
  return lines;
}

// Empty when the explanation names the dialogue's moves.
std::string Difference(const std::vector<int>& piles) {
  testing::Position position{std::to_string(piles.size()), piles};
  const testing::TurnRun turn = testing::PlayTurn(&RunTurn, testing::TurnInput(position));
  const std::string dialogue = ReportLines(turn.output);
  const std::string explained = ExpectedReport(ExplainPosition(piles));
  if (dialogue == explained) return {};
  return Shown(piles) + ": the dialogue wrote\n" + dialogue + "the explanation names\n" + explained;
}

class Differences {
 public:
  void Check(const std::vector<int>& piles) {
    ++compared_;
    const std::string difference = Difference(piles);
    if (!difference.empty() && ++differing_ <= 3) ADD_FAILURE() << difference;
  }
  ~Differences() { EXPECT_EQ(differing_, 0) << "of " << compared_ << " positions"; }

 private:
  long compared_ = 0;
  long differing_ = 0;
};

TEST(ExplanationTest, EveryPositionOfOneOrTwoPilesOfUpToFiftyNamesTheDialoguesMoves) {
  Differences differences;
  for (int a = 0; a <= 50; ++a) {
    differences.Check({a});
    for (int b = 0; b <= 50; ++b) differences.Check({a, b});
  }
}

// Three piles in parts by the first pile, so that they run side by side.
class EveryThreePilePosition : public ::testing::TestWithParam<int> {};

TEST_P(EveryThreePilePosition, NamesTheDialoguesMoves) {
  Differences differences;
  for (int a = GetParam(); a <= 50; a += 5) {
    for (int b = 0; b <= 50; ++b) {
      for (int c = 0; c <= 50; ++c) differences.Check({a, b, c});
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ExplanationTest, EveryThreePilePosition, ::testing::Range(0, 5));

TEST(ExplanationTest, RandomPositionsOfUpToFiftyPilesNameTheDialoguesMoves) {
  Differences differences;
  for (std::uint64_t index = 0; index < 400; ++index) {
    differences.Check(testing::RandomPosition(index).sizes);
  }
  differences.Check(std::vector<int>(50, 50));
  differences.Check(std::vector<int>(50, 0));
  differences.Check({8, 12, 24, 11, 23});
}

// The scores that decided a best try: every pile's lowest one, the chosen
// move the first of the lowest.
TEST(ExplanationTest, BestTryIsTheFirstOfThePilesLowestScores) {
  struct Case {
    std::vector<int> piles;
    int pile, amount, replies, matchesLeft;
  };
  const Case cases[] = {
      {{1, 2, 3}, 1, 1, 1, 5},
      {{8, 12, 24, 11, 23}, 2, 1, 1, 77},
      {{1, 1}, 1, 1, 1, 1},
      {{4, 4, 4, 4}, 1, 1, 3, 15},
      {{0, 3, 3}, 2, 1, 1, 5},
  };
  for (const Case& c : cases) {
    const Explanation facts = ExplainPosition(c.piles);
    ASSERT_TRUE(facts.hasBestTry) << Shown(c.piles);
    EXPECT_EQ(facts.bestTry.move.pile, c.pile) << Shown(c.piles);
    EXPECT_EQ(facts.bestTry.move.amount, c.amount) << Shown(c.piles);
    EXPECT_EQ(facts.bestTry.score.replies, c.replies) << Shown(c.piles);
    EXPECT_EQ(facts.bestTry.score.matchesLeft, c.matchesLeft) << Shown(c.piles);
    const explain::ScoredMove* first = nullptr;
    for (const explain::ScoredMove& tried : facts.pileBestTries) {
      EXPECT_GT(tried.move.before, 0) << "an empty pile has no move";
      if (first == nullptr || tried.score.ratio < first->score.ratio) first = &tried;
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->move.pile, c.pile) << Shown(c.piles);
    EXPECT_EQ(first->move.amount, c.amount) << Shown(c.piles);
  }
  EXPECT_TRUE(ExplainPosition({3, 4, 5}).pileBestTries.empty());
  EXPECT_FALSE(ExplainPosition({0, 0}).hasBestTry);
  EXPECT_FALSE(ExplainPosition({}).hasBestTry);
}

// The game tree of small positions, searched in full: a position is won for
// the player to move when some move leads to one that is not. With no match
// left, the player to move has lost the normal game and won the other.
class GameTree {
 public:
  explicit GameTree(bool lastMatchLoses) : lastMatchLoses_(lastMatchLoses) {}

  bool Won(const std::vector<int>& piles) {
    if (const auto known = won_.find(piles); known != won_.end()) return known->second;
    bool won = true;
    for (const int size : piles) won = won && size == 0;
    won = won ? lastMatchLoses_ : !WinningMoves(piles).empty();
    won_[piles] = won;
    return won;
  }

  // Every move, as pile (from 1) and amount, that leaves a position lost for the opponent.
  std::vector<std::pair<int, int>> WinningMoves(const std::vector<int>& piles) {
    std::vector<std::pair<int, int>> moves;
    for (std::size_t pile = 0; pile < piles.size(); ++pile) {
      for (int amount = 1; amount <= piles[pile]; ++amount) {
        std::vector<int> after = piles;
        after[pile] -= amount;
        if (!Won(after)) moves.emplace_back(static_cast<int>(pile) + 1, amount);
      }
    }
    return moves;
  }

 private:
  bool lastMatchLoses_;
  std::map<std::vector<int>, bool> won_;
};

std::vector<std::pair<int, int>> PilesAndAmounts(const std::vector<Move>& moves) {
  std::vector<std::pair<int, int>> list;
  for (const Move& move : moves) list.emplace_back(move.pile, move.amount);
  return list;
}

TEST(ExplanationTest, BothGamesMovesAreTheGameTreesUpToFourPilesOfSeven) {
  GameTree normal(false);
  GameTree lastMatchLoses(true);
  long positions = 0;
  for (int count = 1; count <= 4; ++count) {
    std::vector<int> piles(static_cast<std::size_t>(count), 0);
    for (;;) {
      const Explanation facts = ExplainPosition(piles);
      EXPECT_EQ(PilesAndAmounts(facts.winningMoves), normal.WinningMoves(piles)) << Shown(piles);
      EXPECT_EQ(PilesAndAmounts(facts.lastMatchLosesMoves), lastMatchLoses.WinningMoves(piles))
          << Shown(piles);
      ++positions;
      std::size_t pile = 0;
      while (pile < piles.size() && piles[pile] == 7) piles[pile++] = 0;
      if (pile == piles.size()) break;
      ++piles[pile];
    }
  }
  EXPECT_EQ(positions, 8 + 64 + 512 + 4096);
}

TEST(ExplanationTest, BinaryHasTheDigitsOfTheLargestPile) {
  EXPECT_EQ(ExplainPosition({3, 4, 5}).digits, 3);
  EXPECT_EQ(ExplainPosition({50, 1}).digits, 6);
  EXPECT_EQ(ExplainPosition({1}).digits, 1);
  EXPECT_EQ(ExplainPosition({0, 0}).digits, 1);
  EXPECT_EQ(explain::Binary(5, 3), "101");
  EXPECT_EQ(explain::Binary(50, 6), "110010");
  EXPECT_EQ(explain::Binary(1, 6), "000001");
}

}  // namespace
}  // namespace korv

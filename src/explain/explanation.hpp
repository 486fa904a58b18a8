// What the teaching view says of a position, gathered from the game's own
// analysis (game/rules.hpp): the parity, every winning move, the best try of
// a zero-parity position with the scores that decided it, and the winning
// moves when whoever takes the last match loses. The text and the JSON
// forms are both made from it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/rules.hpp"

namespace korv::explain {

inline constexpr int kMostPiles = 50;

// One move from a pile: the matches it takes, and the pile before and after.
struct Move {
  int pile = 0;  // 1 for the first pile, as the dialogue names it
  int amount = 0;
  int before = 0;
  int after = 0;
};

// A trial move of a zero-parity position with its score.
struct ScoredMove {
  Move move;
  TrialScore score;
};

struct Explanation {
  std::vector<int> piles;
  int matches = 0;
  int digits = 1;  // binary digits of the largest pile, at least 1
  int parity = 0;  // exclusive-or of all piles
  std::vector<Move> winningMoves;
  // A zero-parity position with matches left: every pile's lowest-scored
  // move (the first of equals), and the one of them korv plays.
  std::vector<ScoredMove> pileBestTries;
  bool hasBestTry = false;
  ScoredMove bestTry;
  // The winning moves when whoever takes the last match loses, and whether
  // they are the same moves (pile and matches) as this game's.
  std::vector<Move> lastMatchLosesMoves;
  bool lastMatchLosesSame = true;
};

// The piles must have passed ReadPosition's checks.
Explanation ExplainPosition(const std::vector<int>& piles);

// Reads the sizes of a position, separated by blanks or commas, into piles.
// Returns the refusal, or an empty one when the position is good; the
// refusal names what was refused and the game's own entry message.
std::string ReadPosition(std::string_view text, std::vector<int>& piles);

// The size in binary with the given number of digits, leading zeros included.
std::string Binary(int value, int digits);

}  // namespace korv::explain

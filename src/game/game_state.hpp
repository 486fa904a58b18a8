// All game data of one turn. The entry admits whole pile sizes from 0 to 50 and
// at most 50 piles, so sizes, counts and amounts are small integers; the typed
// pile count and the stop answer stay the singles that were typed. Index 0 of
// a pile table is never written. ResetState zeroes the whole block in one
// assignment.
#pragma once

#include "numeric/single.hpp"

namespace korv {

inline constexpr int kTableSize = 51;  // piles 1 to 50
inline constexpr int kDigitCount = 6;  // binary digits of a size up to 50

using PileTable = int[kTableSize];

struct GameState {
  // The turn (typed position).
  Single pileCount;  // as typed: neither rounded nor limited
  PileTable pileSize;
  int totalMatches;
  int idleCount;
  Single stopAnswer;
  // The analysis of a position.
  int parity;                       // exclusive-or of all pile sizes
  int pilesWithDigit[kDigitCount];  // piles whose binary digit k (k = 0 lowest) is 1
  PileTable movePile;               // the pile's own number when it has a winning move, else 0
  PileTable removeAmount;           // what that move takes; 0 for the other piles
  // The move choice from a zero-parity position.
  Single bestRatio;
  int bestPile;
  int bestAmount;
};

void ResetState(GameState& game);

// The piles a typed count asks for: every whole number from 1 up to it, so a
// count below 1 asks for none and 2.5 for two. The entry check keeps it at most 50.
inline int PilesAskedFor(Single pileCount) {
  return pileCount >= 1 ? static_cast<int>(pileCount) : 0;
}

}  // namespace korv

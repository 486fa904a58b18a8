// All game data of one turn: single-precision scalars and fixed tables whose
// index 0 is never written. ResetState zeroes the whole block in one assignment.
#pragma once

#include "numeric/single.hpp"

namespace korv {

inline constexpr int kTableSize = 51;  // indices 0 to 50

using PileTable = Single[kTableSize];
using PileDigitTable = Single[kTableSize][kTableSize];

struct GameState {
  // The turn (typed position).
  Single PileCount;
  PileTable PileSize;
  PileTable WorkSize;
  Single TotalMatches;
  Single IdleCount;
  Single StopAnswer;
  // The analysis of a position.
  PileDigitTable DigitTable;
  Single DigitCount;
  PileTable ParityRow;
  PileDigitTable TargetDigits;
  PileTable TargetSize;
  PileTable RebuiltSize;
  PileTable MovePile;
  PileTable RemoveAmount;
  // The move choice from a zero-parity position.
  PileDigitTable ReplyCount;
  PileDigitTable MatchesLeft;
  PileDigitTable ReplyRatio;
  Single BestRatio;
  Single BestPile;
  Single BestAmount;
};

void ResetState(GameState& game);

}  // namespace korv

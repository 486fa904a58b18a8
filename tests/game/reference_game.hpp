// The reference rendering of the game: the parity analysis and the move choice
// computed on single-precision binary digit tables, every trial position
// analysed afresh. The game in small integers is compared with it, output byte
// for output byte; it is kept as it was and is not to be tuned.
#pragma once

#include "console/console.hpp"
#include "numeric/single.hpp"

namespace korv::reference {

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

// One whole turn: the position asked for, the report, the stop question.
// Returns for the next turn, or ends the run through EndProgram.
bool RunTurn(GameState& game, Console& console);

}  // namespace korv::reference

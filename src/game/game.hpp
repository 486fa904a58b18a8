// The turn loop, the parity analysis and the move choice.
#pragma once

#include "console/console.hpp"
#include "game/game_state.hpp"

namespace korv {

// Fills the digit, parity and target tables and MovePile for piles 1 to PileCount,
// reading sizes[j]; with skipEmpty the piles of size 0 take no part in any step.
void AnalysePosition(GameState& game, const PileTable& sizes, bool skipEmpty);

// Prints a line for every winning move of the typed position and counts IdleCount.
void ReportWinningMoves(GameState& game, Console& console);

// Tries every single-pile move of a zero-parity position and prints the one
// with the lowest reply ratio.
void ChooseZeroParityMove(GameState& game, Console& console);

// One whole turn: the position asked for, the report, the stop question.
// Returns for the next turn, or ends the run through EndProgram.
void RunTurn(GameState& game, Console& console);

}  // namespace korv

// The turn loop, the parity analysis and the move choice. The game reaches
// the screen and the keyboard only through the console (console/console.hpp),
// and ends a run only through RaiseFault and EndProgram (numeric/faults.hpp).
#pragma once

#include "console/console.hpp"
#include "game/game_state.hpp"

namespace korv {

// Fills the digit, parity and target tables and MovePile for piles 1 to PileCount,
// reading sizes[j]; with skipEmpty the piles of size 0 take no part in any step.
void AnalysePosition(GameState& game, const PileTable& sizes, bool skipEmpty);

// Sets RemoveAmount for piles 1 to PileCount from the analysis and counts in
// IdleCount the piles that offer no move; prints nothing.
void CountWinningMoves(GameState& game);

// Prints a line for every winning move of the typed position and counts IdleCount.
void ReportWinningMoves(GameState& game, Console& console);

// Analyses every single-pile move of the position and keeps the one with the
// lowest reply ratio in BestPile and BestAmount; prints nothing. WorkSize is
// PileSize again on return.
void ScoreTrialMoves(GameState& game);

// Tries every single-pile move of a zero-parity position and prints the one
// with the lowest reply ratio.
void ChooseZeroParityMove(GameState& game, Console& console);

// The entry checks of the position: the message of a refusal, or nullptr.
// A pile count above 50 leaves the tables; a pile size must be a whole number
// of at most 50 so that its digit split ends and its trial moves fit the tables.
const char* CheckPileCount(Single value);
const char* CheckPileSize(Single value);

// One whole turn: the position asked for, the report, the stop question.
// Returns for the next turn, or ends the run through EndProgram.
void RunTurn(GameState& game, Console& console);

}  // namespace korv

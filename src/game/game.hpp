// The turn, the parity analysis and the move choice. The game reaches the
// screen and the keyboard only through the console (console/console.hpp); its
// arithmetic and the console raise the faults that end a run.
#pragma once

#include "console/console.hpp"
#include "game/game_state.hpp"

namespace korv {

// Finds the parity of the typed position, how many piles hold each binary
// digit, and every winning move: movePile and removeAmount for every pile,
// and in idleCount the piles that offer none.
void AnalysePosition(GameState& game);

// Prints a line for every winning move that AnalysePosition found.
void ReportWinningMoves(const GameState& game, Console& console);

// Scores every single-pile move of the analysed position by the opponent's
// replies per match left, and keeps the one with the lowest ratio in bestPile,
// bestAmount and bestRatio; prints nothing.
void ScoreTrialMoves(GameState& game);

// Tries every single-pile move of a zero-parity position and prints the one
// with the lowest reply ratio.
void ChooseZeroParityMove(GameState& game, Console& console);

// The entry checks of the position: the message of a refusal, or nullptr.
// A pile count above 50 leaves the tables; a pile size must be a whole number
// from 0 to 50, which is what the game's arithmetic is made for.
const char* CheckPileCount(Single value);
const char* CheckPileSize(Single value);

// One whole turn: the position asked for, the report, the stop question.
// Returns whether the stop answer was 1.
bool RunTurn(GameState& game, Console& console);

}  // namespace korv

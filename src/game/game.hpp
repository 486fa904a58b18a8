// The turn and the reports of its analysis (game/rules.hpp). The game reaches
// the screen and the keyboard only through the console (console/console.hpp);
// its arithmetic and the console raise the faults that end a run.
#pragma once

#include <functional>
#include <span>

#include "console/console.hpp"
#include "game/game_state.hpp"
#include "game/rules.hpp"

namespace korv {

// Prints a line for every winning move that AnalysePosition found.
void ReportWinningMoves(const GameState& game, Console& console);

// Tries every single-pile move of a zero-parity position and prints the one
// with the lowest reply ratio.
void ChooseZeroParityMove(GameState& game, Console& console);

// Told the pile sizes of each position a turn has advised on, once the
// advice is on the screen and before the stop question (the browser page
// explains that position beside its screen).
using AdviceWatch = std::function<void(std::span<const int> piles)>;

// One whole turn: the position asked for, the report, the stop question.
// Returns whether the stop answer was 1.
bool RunTurn(GameState& game, Console& console, const AdviceWatch& advised);
inline bool RunTurn(GameState& game, Console& console) { return RunTurn(game, console, {}); }

}  // namespace korv

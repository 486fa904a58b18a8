#include "game/game.hpp"

namespace korv {

// The losing line starts with a blank, unlike the winning one. With no trial
// move at all it names pile 0 and amount 0.
void ChooseZeroParityMove(GameState& game, Console& console) {
  ScoreTrialMoves(game);
  PrintText(console, " From pile ", false);
  PrintNumber(console, static_cast<Single>(game.bestPile));
  PrintText(console, " remove ", false);
  PrintNumber(console, static_cast<Single>(game.bestAmount));
  PrintText(console, " matches. ----I'm losing.....", true);
}

}  // namespace korv

#include "game/game.hpp"

namespace korv {

// Colour 14 is set for every pile, also the idle ones, so that everything after
// the first pile is shown in it.
void ReportWinningMoves(GameState& game, Console& console) {
  CountWinningMoves(game);
  const Single pileLimit = game.PileCount;
  for (Single pile = 1; pile <= pileLimit; pile = Store(pile + 1.0)) {
    const std::int16_t row = ToIndex(pile);
    SetColor(console, 14, 0);
    if (game.MovePile[row] == 0 && game.RemoveAmount[row] == 0) continue;
    PrintText(console, "From pile ", false);
    PrintNumber(console, game.MovePile[row]);
    PrintText(console, " remove ", false);
    PrintNumber(console, game.RemoveAmount[row]);
    PrintText(console, " matches. ----I'm winning.....", true);
  }
}

}  // namespace korv

#include "game/game.hpp"

namespace korv {

// Colour 14 is set for every pile, also the idle ones, so that everything after
// the first pile is shown in it.
void ReportWinningMoves(const GameState& game, Console& console) {
  const int piles = PilesAskedFor(game.pileCount);
  for (int pile = 1; pile <= piles; ++pile) {
    SetColor(console, 14, 0);
    if (game.movePile[pile] == 0) continue;
    PrintText(console, "From pile ", false);
    PrintNumber(console, static_cast<Single>(game.movePile[pile]));
    PrintText(console, " remove ", false);
    PrintNumber(console, static_cast<Single>(game.removeAmount[pile]));
    PrintText(console, " matches. ----I'm winning.....", true);
  }
}

}  // namespace korv

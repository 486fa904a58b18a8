#include "game/game.hpp"

namespace korv {

bool RunTurn(GameState& game, Console& console, const AdviceWatch& advised) {
  SetColor(console, 15, 0);
  ResetState(game);
  ClearScreen(console);

  game.pileCount = InputNumber(console, "Piles: ", CheckPileCount);
  const int piles = PilesAskedFor(game.pileCount);
  for (int pile = 1; pile <= piles; ++pile) {
    // The number brings its own blanks before and after it.
    PrintText(console, "How many matches, pile", false);
    PrintNumber(console, static_cast<Single>(pile));
    PrintText(console, "should have?", true);
    // The check admits whole sizes from 0 to 50 only, so the conversion is exact.
    game.pileSize[pile] = static_cast<int>(InputNumber(console, "", CheckPileSize));
    game.totalMatches += game.pileSize[pile];
  }

  ClearScreen(console);
  AnalysePosition(game);
  ReportWinningMoves(game, console);
  if (static_cast<Single>(game.idleCount) == game.pileCount) ChooseZeroParityMove(game, console);
  PrintText(console, "", true);
  PrintText(console, "", true);
  if (advised) advised(std::span<const int>(&game.pileSize[1], static_cast<std::size_t>(piles)));

  game.stopAnswer = InputNumber(console, "Press 1 to stop");
  return game.stopAnswer == 1;
}

}  // namespace korv

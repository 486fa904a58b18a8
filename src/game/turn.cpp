#include "game/game.hpp"
#include "numeric/faults.hpp"

namespace korv {

void RunTurn(GameState& game, Console& console) {
  SetColor(console, 15, 0);
  ResetState(game);
  ClearScreen(console);

  game.PileCount = InputNumber(console, "Piles: ", CheckPileCount);
  const Single pileLimit = game.PileCount;
  for (Single pile = 1; pile <= pileLimit; pile = Store(pile + 1.0)) {
    const std::int16_t row = ToIndex(pile);
    // The number brings its own blanks before and after it.
    PrintText(console, "How many matches, pile", false);
    PrintNumber(console, pile);
    PrintText(console, "should have?", true);
    game.PileSize[row] = InputNumber(console, "", CheckPileSize);
    game.WorkSize[row] = game.PileSize[row];
    game.TotalMatches = Store(Working{game.TotalMatches} + game.PileSize[row]);
  }

  ClearScreen(console);
  AnalysePosition(game, game.PileSize, false);
  ReportWinningMoves(game, console);
  if (game.IdleCount == game.PileCount) ChooseZeroParityMove(game, console);
  PrintText(console, "", true);
  PrintText(console, "", true);

  game.StopAnswer = InputNumber(console, "Press 1 to stop");
  if (game.StopAnswer == 1) EndProgram();
}

}  // namespace korv

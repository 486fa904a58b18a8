// The scoring of every single-pile move of a position: for each, the number of
// piles in which the opponent would have a parity-restoring reply, per match
// left on the table.
#include "game/game.hpp"

namespace korv {

namespace {

// Clears what the previous analysis wrote: a pile of s matches has at most s
// digits, and its sums are accumulated from 0.
void ClearTrialTables(GameState& game) {
  const Single pileLimit = game.PileCount;
  for (Single pile = 1; pile <= pileLimit; pile = Store(pile + 1.0)) {
    const std::int16_t row = ToIndex(pile);
    const Single digitLimit = game.WorkSize[row];
    for (Single digit = 1; digit <= digitLimit; digit = Store(digit + 1.0)) {
      game.DigitTable[row][ToIndex(digit)] = 0;
    }
    game.TargetSize[row] = 0;
    game.RebuiltSize[row] = 0;
  }
}

// The empty piles keep the MovePile of an earlier analysis, so they are left out.
void CountReplies(GameState& game, Single& replyCount) {
  const Single pileLimit = game.PileCount;
  for (Single pile = 1; pile <= pileLimit; pile = Store(pile + 1.0)) {
    const std::int16_t row = ToIndex(pile);
    if (game.WorkSize[row] != 0 && game.MovePile[row] != 0) {
      replyCount = Store(replyCount + 1.0);
    }
  }
}

// Each amount takes one more match from the pile than the one before, so the
// trial position of amount a holds PileSize - a in the pile.
void TryMovesOfPile(GameState& game, Single pile) {
  const std::int16_t row = ToIndex(pile);
  const Single savedSize = game.WorkSize[row];
  const Single amountLimit = game.PileSize[row];
  for (Single amount = 1; amount <= amountLimit; amount = Store(amount + 1.0)) {
    const std::int16_t column = ToIndex(amount);
    ClearTrialTables(game);
    game.WorkSize[row] = Store(game.WorkSize[row] - 1.0);
    AnalysePosition(game, game.WorkSize, true);
    CountReplies(game, game.ReplyCount[row][column]);
    game.MatchesLeft[row][column] = Store(Working{game.TotalMatches} - amount);
  }
  game.WorkSize[row] = savedSize;
}

}  // namespace

// Only a strictly lower ratio replaces the best one, so among equal ratios the
// lowest pile and, within it, the smallest amount wins.
void ScoreTrialMoves(GameState& game) {
  const Single pileLimit = game.PileCount;
  for (Single pile = 1; pile <= pileLimit; pile = Store(pile + 1.0)) {
    TryMovesOfPile(game, pile);
  }

  game.BestRatio = 1000;
  for (Single pile = 1; pile <= pileLimit; pile = Store(pile + 1.0)) {
    const std::int16_t row = ToIndex(pile);
    const Single amountLimit = game.PileSize[row];
    for (Single amount = 1; amount <= amountLimit; amount = Store(amount + 1.0)) {
      const std::int16_t column = ToIndex(amount);
      game.ReplyRatio[row][column] =
          Store(Divide(game.ReplyCount[row][column], game.MatchesLeft[row][column]));
    }
  }

  for (Single pile = 1; pile <= pileLimit; pile = Store(pile + 1.0)) {
    const std::int16_t row = ToIndex(pile);
    const Single amountLimit = game.PileSize[row];
    for (Single amount = 1; amount <= amountLimit; amount = Store(amount + 1.0)) {
      const Single ratio = game.ReplyRatio[row][ToIndex(amount)];
      if (ratio < game.BestRatio) {
        game.BestRatio = ratio;
        game.BestPile = pile;
        game.BestAmount = amount;
      }
    }
  }
}

}  // namespace korv

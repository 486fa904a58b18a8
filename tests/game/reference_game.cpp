// The reference rendering of the game, on single-precision digit tables. Every
// value is a single; every loop reads its limit once, counts from 1 and stores
// its counter after each pass, and every subscript goes through ToIndex.
#include "reference_game.hpp"

#include "game/game.hpp"
#include "runtime/faults.hpp"
#include "support/integer_rules.hpp"

namespace korv::reference {

namespace {

void ResetState(GameState& game) { game = GameState{}; }

// Whether a pile takes part in the steps after the digit split: in the trial
// positions an empty pile takes part in none of them.
bool TakesPart(const PileTable& sizes, Single pile, bool skipEmpty) {
  return !skipEmpty || sizes[ToIndex(pile)] != 0;
}

// The digits of one pile, least significant first. The split stops on the
// leading 1, so the remaining digit positions keep what they hold (0).
void SplitIntoDigits(GameState& game, Single pile, Single size) {
  const std::int16_t row = ToIndex(pile);
  Single length = 0;
  Single current = size;
  Single next = size;
  do {
    length = Store(length + 1.0);
    current = next;
    game.DigitTable[row][ToIndex(length)] = Store(FromLong(IntRemainder(ToLong(current), 2)));
    next = Store(FromLong(IntQuotient(ToLong(current), 2)));
  } while (!(current == 1));
  if (length > game.DigitCount) game.DigitCount = length;
}

void AnalysePosition(GameState& game, const PileTable& sizes, bool skipEmpty) {
  const Single pileLimit = game.PileCount;

  game.DigitCount = 1;
  for (Single pile = 1; pile <= pileLimit; pile = Store(pile + 1.0)) {
    const Single size = sizes[ToIndex(pile)];
    if (size != 0) SplitIntoDigits(game, pile, size);
  }

  const Single digitLimit = game.DigitCount;
  for (Single digit = digitLimit; digit >= 1; digit = Store(digit - 1.0)) {
    Single& parity = game.ParityRow[ToIndex(digit)];
    parity = 0;
    for (Single pile = 1; pile <= pileLimit; pile = Store(pile + 1.0)) {
      if (!TakesPart(sizes, pile, skipEmpty)) continue;
      parity = Store(LongXor(parity, game.DigitTable[ToIndex(pile)][ToIndex(digit)]));
    }
  }

  for (Single pile = 1; pile <= pileLimit; pile = Store(pile + 1.0)) {
    if (!TakesPart(sizes, pile, skipEmpty)) continue;
    const std::int16_t row = ToIndex(pile);
    for (Single digit = 1; digit <= digitLimit; digit = Store(digit + 1.0)) {
      const std::int16_t column = ToIndex(digit);
      game.TargetDigits[row][column] =
          Store(LongXor(game.ParityRow[column], game.DigitTable[row][column]));
    }
  }

  // Each sum is rounded once, at its store; the powers of two are exact.
  for (Single pile = 1; pile <= pileLimit; pile = Store(pile + 1.0)) {
    if (!TakesPart(sizes, pile, skipEmpty)) continue;
    const std::int16_t row = ToIndex(pile);
    Single exponent = -1;
    for (Single digit = 1; digit <= digitLimit; digit = Store(digit + 1.0)) {
      const std::int16_t column = ToIndex(digit);
      exponent = Store(exponent + 1.0);
      game.TargetSize[row] =
          Store(game.TargetSize[row] + game.TargetDigits[row][column] * Power(2, exponent));
      game.RebuiltSize[row] =
          Store(game.RebuiltSize[row] + game.DigitTable[row][column] * Power(2, exponent));
    }
  }

  for (Single pile = 1; pile <= pileLimit; pile = Store(pile + 1.0)) {
    if (!TakesPart(sizes, pile, skipEmpty)) continue;
    const std::int16_t row = ToIndex(pile);
    game.MovePile[row] = game.TargetSize[row] < game.RebuiltSize[row] ? pile : Single{0};
  }
}

// A pile without a move has MovePile 0, and reading the two index-0 entries
// gives it the amount 0.
void CountWinningMoves(GameState& game) {
  const Single pileLimit = game.PileCount;
  for (Single pile = 1; pile <= pileLimit; pile = Store(pile + 1.0)) {
    const std::int16_t row = ToIndex(pile);
    const std::int16_t movePile = ToIndex(game.MovePile[row]);
    game.RemoveAmount[row] = Store(Working{game.RebuiltSize[movePile]} - game.TargetSize[movePile]);
    if (game.MovePile[row] == 0 && game.RemoveAmount[row] == 0) {
      game.IdleCount = Store(game.IdleCount + 1.0);
    }
  }
}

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

// The losing line starts with a blank, unlike the winning one. With no trial
// move at all it names pile 0 and amount 0.
void ChooseZeroParityMove(GameState& game, Console& console) {
  ScoreTrialMoves(game);
  PrintText(console, " From pile ", false);
  PrintNumber(console, game.BestPile);
  PrintText(console, " remove ", false);
  PrintNumber(console, game.BestAmount);
  PrintText(console, " matches. ----I'm losing.....", true);
}

}  // namespace

bool RunTurn(GameState& game, Console& console) {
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
  return game.StopAnswer == 1;
}

}  // namespace korv::reference

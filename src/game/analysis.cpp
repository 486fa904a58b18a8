// The parity analysis of a position, done on binary digit tables. Every value
// is a single; every loop reads its limit once, counts from 1 and stores its
// counter after each pass, and every subscript goes through ToIndex.
#include "game/game.hpp"

namespace korv {

namespace {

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

}  // namespace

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

}  // namespace korv

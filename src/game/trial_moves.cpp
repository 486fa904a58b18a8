// The scoring of every single-pile move of a position: for each, the number of
// piles in which the opponent would have a parity-restoring reply, per match
// left on the table. A trial move changes one pile only, so its position is
// the analysed one with that pile's size and digits exchanged.
#include <bit>

#include "game/rules.hpp"

namespace korv {

namespace {

// The opponent's replies after one pile goes from `size` to `left`. A position
// of parity p other than 0 offers a reply in exactly the piles that hold p's
// leading binary digit; one of parity 0 offers none.
int CountReplies(const GameState& game, int size, int left) {
  const int parity = game.parity ^ size ^ left;
  if (parity == 0) return 0;
  const int digit = std::bit_width(static_cast<unsigned>(parity)) - 1;
  return game.pilesWithDigit[digit] - ((size >> digit) & 1) + ((left >> digit) & 1);
}

}  // namespace

TrialScore ScoreTrialMove(const GameState& game, int pile, int amount) {
  const int size = game.pileSize[pile];
  TrialScore score;
  score.replies = CountReplies(game, size, size - amount);
  score.matchesLeft = game.totalMatches - amount;
  score.ratio = Store(
      Divide(static_cast<Single>(score.replies), static_cast<Single>(score.matchesLeft)));
  return score;
}

// The ratios are singles, and only a strictly lower one replaces the best, so
// among equal ratios the lowest pile and, within it, the smallest amount wins.
void ScoreTrialMoves(GameState& game) {
  const int piles = PilesAskedFor(game.pileCount);
  game.bestRatio = 1000;
  for (int pile = 1; pile <= piles; ++pile) {
    for (int amount = 1; amount <= game.pileSize[pile]; ++amount) {
      const Single ratio = ScoreTrialMove(game, pile, amount).ratio;
      if (ratio < game.bestRatio) {
        game.bestRatio = ratio;
        game.bestPile = pile;
        game.bestAmount = amount;
      }
    }
  }
}

}  // namespace korv

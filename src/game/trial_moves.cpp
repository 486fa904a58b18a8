// The scoring of every single-pile move of a position: for each, the number of
// piles in which the opponent would have a parity-restoring reply, per match
// left on the table. A trial move changes one pile only, so its position is
// the analysed one with that pile's size and digits exchanged.
#include <bit>

#include "game/game.hpp"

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

// The ratios are singles, and only a strictly lower one replaces the best, so
// among equal ratios the lowest pile and, within it, the smallest amount wins.
void ScoreTrialMoves(GameState& game) {
  const int piles = PilesAskedFor(game.pileCount);
  game.bestRatio = 1000;
  for (int pile = 1; pile <= piles; ++pile) {
    const int size = game.pileSize[pile];
    for (int amount = 1; amount <= size; ++amount) {
      const Single replies = static_cast<Single>(CountReplies(game, size, size - amount));
      const Single matchesLeft = static_cast<Single>(game.totalMatches - amount);
      const Single ratio = Store(Divide(replies, matchesLeft));
      if (ratio < game.bestRatio) {
        game.bestRatio = ratio;
        game.bestPile = pile;
        game.bestAmount = amount;
      }
    }
  }
}

}  // namespace korv

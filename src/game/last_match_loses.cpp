// The game played the other way round: whoever takes the last match loses.
// While some pile holds more than one match it is won as the parity game is;
// only a move that leaves no such pile must leave an odd number of single
// matches, so that the opponent takes the last of them.
#include "game/rules.hpp"

namespace korv {

int LastMatchLosesAmount(const GameState& game, int pile) {
  const int piles = PilesAskedFor(game.pileCount);
  int othersLarge = 0;
  int othersSingle = 0;
  for (int other = 1; other <= piles; ++other) {
    if (other == pile) continue;
    othersLarge += game.pileSize[other] > 1;
    othersSingle += game.pileSize[other] == 1;
  }
  // Another pile of more than one match stays whatever this move leaves.
  if (othersLarge > 0) return game.removeAmount[pile];
  // Leaving this pile at more than one match keeps one such pile, which wins
  // for the opponent; so it goes to 0 or 1, whichever makes the singles odd.
  const int left = (othersSingle + 1) % 2;
  const int size = game.pileSize[pile];
  return left < size ? size - left : 0;
}

}  // namespace korv

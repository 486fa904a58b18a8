// The parity analysis of the typed position. A pile can carry a winning move
// exactly when its size exclusive-or the parity of the whole position is
// smaller than the size: reducing it to that value leaves zero parity.
#include "game/rules.hpp"

namespace korv {

void AnalysePosition(GameState& game) {
  const int piles = PilesAskedFor(game.pileCount);
  // Counted in locals and stored once.
  int parity = 0;
  int counts[kDigitCount] = {};
  for (int pile = 1; pile <= piles; ++pile) {
    const int size = game.pileSize[pile];
    parity ^= size;
    // Unrolled, so that the counts stay in registers.
#pragma GCC unroll 8
    for (int digit = 0; digit < kDigitCount; ++digit) counts[digit] += (size >> digit) & 1;
  }
  game.parity = parity;
  for (int digit = 0; digit < kDigitCount; ++digit) game.pilesWithDigit[digit] = counts[digit];

  game.idleCount = 0;
  for (int pile = 1; pile <= piles; ++pile) {
    const int size = game.pileSize[pile];
    const int target = size ^ game.parity;
    const bool moves = target < size;
    game.movePile[pile] = moves ? pile : 0;
    game.removeAmount[pile] = moves ? size - target : 0;
    if (!moves) game.idleCount += 1;
  }
}

}  // namespace korv

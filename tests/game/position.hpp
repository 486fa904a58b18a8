// A typed position set up as the turn leaves it before the analysis: the sizes
// in pileSize and their sum in totalMatches.
#pragma once

#include <memory>
#include <vector>

#include "game/game_state.hpp"

namespace korv::testing {

inline std::unique_ptr<GameState> TypedPosition(const std::vector<int>& sizes, Single pileCount) {
  auto game = std::make_unique<GameState>();
  ResetState(*game);
  game->pileCount = pileCount;
  int pile = 1;
  for (const int size : sizes) {
    game->pileSize[pile++] = size;
    game->totalMatches += size;
  }
  return game;
}

inline std::unique_ptr<GameState> TypedPosition(const std::vector<int>& sizes) {
  return TypedPosition(sizes, static_cast<Single>(sizes.size()));
}

// The moves of a position, found by trying each one: for every pile, the
// amount that leaves the whole position with parity 0, or 0 when none does.
inline std::vector<int> ZeroingAmounts(const std::vector<int>& sizes) {
  std::vector<int> amounts(sizes.size(), 0);
  for (std::size_t pile = 0; pile < sizes.size(); ++pile) {
    for (int amount = 1; amount <= sizes[pile]; ++amount) {
      int parity = 0;
      for (std::size_t other = 0; other < sizes.size(); ++other) {
        parity ^= other == pile ? sizes[other] - amount : sizes[other];
      }
      if (parity == 0) amounts[pile] = amount;
    }
  }
  return amounts;
}

}  // namespace korv::testing

// A typed position set up as the turn leaves it before the analysis: sizes in
// PileSize and WorkSize, their sum in TotalMatches.
#pragma once

#include <initializer_list>
#include <memory>

#include "game/game_state.hpp"

namespace korv::testing {

inline std::unique_ptr<GameState> TypedPosition(std::initializer_list<Single> sizes,
                                                Single pileCount) {
  auto game = std::make_unique<GameState>();
  ResetState(*game);
  game->PileCount = pileCount;
  int pile = 1;
  for (const Single size : sizes) {
    game->PileSize[pile] = size;
    game->WorkSize[pile] = size;
    game->TotalMatches += size;
    ++pile;
  }
  return game;
}

inline std::unique_ptr<GameState> TypedPosition(std::initializer_list<Single> sizes) {
  return TypedPosition(sizes, static_cast<Single>(sizes.size()));
}

// The position's parity by whole-number arithmetic, independent of the tables.
inline int Parity(const GameState& game, int pileCount) {
  int parity = 0;
  for (int pile = 1; pile <= pileCount; ++pile) parity ^= static_cast<int>(game.WorkSize[pile]);
  return parity;
}

}  // namespace korv::testing

#include "game/game_state.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace korv {
namespace {

// Every byte zero: every element +0, also those above what a turn used.
TEST(GameStateTest, ResetZeroesEveryScalarAndTableElement) {
  auto game = std::make_unique<GameState>();
  std::memset(static_cast<void*>(game.get()), 0xA5, sizeof(GameState));
  game->PileSize[50] = -0.0f;
  game->ReplyRatio[50][50] = -1;
  ResetState(*game);
  const auto* bytes = reinterpret_cast<const unsigned char*>(game.get());
  std::size_t nonzero = 0;
  for (std::size_t i = 0; i < sizeof(GameState); ++i) nonzero += bytes[i] != 0;
  EXPECT_EQ(nonzero, 0u);
  EXPECT_FALSE(std::signbit(game->PileSize[50]));
}

}  // namespace
}  // namespace korv

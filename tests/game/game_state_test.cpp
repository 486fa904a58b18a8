/*
 * Checks that a reset leaves no trace of earlier contents and that a typed count, fractional or
 * negative, becomes a whole number of piles.
 */
#include "game/game_state.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace korv {
namespace {

// Every byte zero: every element 0 or +0, also those above what a turn used.
TEST(GameStateTest, ResetZeroesEveryScalarAndTableElement) {
  auto game = std::make_unique<GameState>();
  // A nonzero fill makes any byte the reset skips show up in the count below.
  std::memset(static_cast<void*>(game.get()), 0xA5, sizeof(GameState));
  // Negative zero equals 0 but has its sign bit set, so only a bytewise or signbit check notices
  // it.
  game->pileCount = -0.0f;
  game->bestRatio = -1;
  ResetState(*game);
  const auto* bytes = reinterpret_cast<const unsigned char*>(game.get());
  std::size_t nonzero = 0;
  for (std::size_t i = 0; i < sizeof(GameState); ++i) nonzero += bytes[i] != 0;
  EXPECT_EQ(nonzero, 0u);
  EXPECT_FALSE(std::signbit(game->pileCount));
}

TEST(GameStateTest, ACountAsksForTheWholePilesFromOneUpToIt) {
  struct Case {
    Single count;
    int piles;
  };
  // The fraction is dropped, so 49.5 asks for 49, and anything below 1 asks for none.
  const Case cases[] = {{50, 50}, {49.5f, 49}, {2.5f, 2}, {1, 1},     {0.999f, 0},
                        {0, 0},   {-0.0f, 0},  {-2, 0},   {-1e30f, 0}};
  for (const Case& c : cases) EXPECT_EQ(PilesAskedFor(c.count), c.piles) << c.count;
}

}  // namespace
}  // namespace korv

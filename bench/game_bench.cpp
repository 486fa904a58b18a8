// The game's computations on the largest position the entry accepts that
// reaches the move choice: 50 piles of 50 matches (zero parity).
#include <benchmark/benchmark.h>

#include <memory>

#include "game/game.hpp"

namespace korv {
namespace {

std::unique_ptr<GameState> LargestZeroParityPosition() {
  auto game = std::make_unique<GameState>();
  ResetState(*game);
  game->PileCount = 50;
  for (int pile = 1; pile <= 50; ++pile) {
    game->PileSize[pile] = 50;
    game->WorkSize[pile] = 50;
    game->TotalMatches += 50;
  }
  return game;
}

// One turn's analysis of the typed position and its idle count. The sums the
// analysis accumulates onto start from 0, as after the turn's reset.
void BM_TurnAnalysis(benchmark::State& state) {
  auto game = LargestZeroParityPosition();
  for (auto _ : state) {
    for (int pile = 1; pile <= 50; ++pile) {
      game->TargetSize[pile] = 0;
      game->RebuiltSize[pile] = 0;
    }
    game->IdleCount = 0;
    AnalysePosition(*game, game->PileSize, false);
    CountWinningMoves(*game);
    benchmark::DoNotOptimize(game->IdleCount);
  }
}
BENCHMARK(BM_TurnAnalysis);

// The move choice: 2500 trial positions, each analysed afresh. Each pass
// starts from the position as the turn hands it over.
void BM_ScoreTrialMoves(benchmark::State& state) {
  const auto typed = LargestZeroParityPosition();
  auto game = std::make_unique<GameState>();
  for (auto _ : state) {
    *game = *typed;
    ScoreTrialMoves(*game);
    benchmark::DoNotOptimize(game->BestPile);
  }
}
BENCHMARK(BM_ScoreTrialMoves)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korv

// The game's computations on the largest position the entry accepts that
// reaches the move choice: 50 piles of 50 matches (zero parity).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "console/console.hpp"
#include "console/display.hpp"
#include "game/game.hpp"
#include "support/memory_system.hpp"
#include "support/scripted_keyboard.hpp"

namespace korv {
namespace {

std::unique_ptr<GameState> LargestZeroParityPosition() {
  auto game = std::make_unique<GameState>();
  ResetState(*game);
  game->pileCount = 50;
  for (int pile = 1; pile <= 50; ++pile) {
    game->pileSize[pile] = 50;
    game->totalMatches += 50;
  }
  return game;
}

// One turn's analysis of the typed position. Each pass starts from the
// position as the turn types it in.
void BM_TurnAnalysis(benchmark::State& state) {
  const auto typed = LargestZeroParityPosition();
  auto game = std::make_unique<GameState>();
  for (auto _ : state) {
    *game = *typed;
    AnalysePosition(*game);
    benchmark::DoNotOptimize(game->idleCount);
  }
}
BENCHMARK(BM_TurnAnalysis);

// The move choice: 2500 trial moves scored. Each pass starts from the
// analysed position as the turn hands it over.
void BM_ScoreTrialMoves(benchmark::State& state) {
  auto analysed = LargestZeroParityPosition();
  AnalysePosition(*analysed);
  auto game = std::make_unique<GameState>();
  for (auto _ : state) {
    *game = *analysed;
    ScoreTrialMoves(*game);
    benchmark::DoNotOptimize(game->bestPile);
  }
}
BENCHMARK(BM_ScoreTrialMoves)->Unit(benchmark::kMicrosecond);

// The whole turn of that position with both standard streams redirected to
// memory: the questions and answers, the analysis, the move choice and its
// line, and the stop question answered 0.
void BM_WorstTurn(benchmark::State& state) {
  std::string input = "50\r";
  for (int pile = 1; pile <= 50; ++pile) input += "50\r";
  input += "0\r";
  for (auto _ : state) {
    Display display;
    testing::ScriptedKeyboard keyboard;
    testing::MemorySystem system(input, false, false);
    Console console(display, keyboard, system);
    StartConsole(console);
    auto game = std::make_unique<GameState>();
    benchmark::DoNotOptimize(RunTurn(*game, console));
    benchmark::DoNotOptimize(system.output.data());
  }
}
BENCHMARK(BM_WorstTurn)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korv

// Whole turns on a redirected console: what the report prints after the
// position is typed, and the colour it leaves.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "differential.hpp"
#include "game/game.hpp"
#include "turn_run.hpp"

namespace korv {
namespace {

using testing::PlayTurn;
using testing::Position;
using testing::TurnInput;

constexpr std::uint8_t kBrightWhite = 0x0F;
constexpr std::uint8_t kYellow = 0x0E;

std::string Winning(int pile, int amount) {
  return "From pile  " + std::to_string(pile) + "  remove  " + std::to_string(amount) +
         "  matches. ----I'm winning.....\r\n";
}

std::string Losing(int pile, int amount) {
  return " From pile  " + std::to_string(pile) + "  remove  " + std::to_string(amount) +
         "  matches. ----I'm losing.....\r\n";
}

// What the entry writes: the count's echo, then each question and its answer.
std::string Entry(const Position& position) {
  std::string entry = "Piles: ? " + position.pileCount + "\r\n";
  int pile = 1;
  for (const int size : position.sizes) {
    entry += "How many matches, pile " + std::to_string(pile++) + " should have?\r\n? " +
             std::to_string(size) + "\r\n";
  }
  return entry;
}

struct TurnCase {
  Position position;
  std::string report;
  std::uint8_t attribute = kYellow;
};

TEST(TurnTest, ReportsTheWinningMovesOrTheBestTry) {
  const TurnCase cases[] = {
      {{"3", {3, 4, 5}}, Winning(1, 2)},
      {{"3", {3, 5, 7}}, Winning(1, 1) + Winning(2, 1) + Winning(3, 1)},
      {{"3", {6, 10, 15}}, Winning(1, 1) + Winning(2, 1) + Winning(3, 3)},
      {{"5", {12, 7, 3, 9, 5}}, Winning(1, 4) + Winning(2, 4) + Winning(5, 4)},
      {{"1", {7}}, Winning(1, 7)},
      {{"3", {9, 9, 9}}, Winning(1, 9) + Winning(2, 9) + Winning(3, 9)},
      {{"2", {0, 5}}, Winning(2, 5)},
      {{"2", {50, 13}}, Winning(1, 37)},
      {{"3", {1, 2, 3}}, Losing(1, 1)},
      {{"5", {8, 12, 24, 11, 23}}, Losing(2, 1)},
      {{"2", {1, 1}}, Losing(1, 1)},
      {{"4", {4, 4, 4, 4}}, Losing(1, 1)},
      {{"3", {10, 20, 30}}, Losing(1, 1)},
      {{"3", {0, 3, 3}}, Losing(2, 1)},
      {{"50", std::vector<int>(50, 50)}, Losing(1, 1)},
      {{"2", {0, 0}}, Losing(0, 0)},  // no trial move at all
      {{"0", {}}, Losing(0, 0), kBrightWhite},
      {{"-2", {}}, "", kBrightWhite},
      {{"2.5", {1, 1}}, ""},  // two idle piles are not 2.5
      {{"2.5", {3, 5}}, Winning(2, 2)},
  };
  for (const TurnCase& c : cases) {
    const auto run = PlayTurn(&RunTurn, TurnInput(c.position));
    const std::string entry = Entry(c.position);
    const std::string stop = "\r\n\r\nPress 1 to stop? 0\r\n";
    EXPECT_EQ(run.output, entry + c.report + stop) << c.position.pileCount;
    EXPECT_EQ(run.attribute, c.attribute) << c.position.pileCount;
    EXPECT_FALSE(run.ended) << c.position.pileCount;
  }
}

// The stop answer 1 asks for the end of the run; a refused size is asked for again.
TEST(TurnTest, StopAnswerOneAsksForTheEnd) {
  const auto stopped = PlayTurn(&RunTurn, "1\r7\r1\r");
  EXPECT_TRUE(stopped.stopAsked);
  EXPECT_FALSE(stopped.ended);
  const auto refused = PlayTurn(&RunTurn, "1\r51\r7\r1.0000001\r");
  EXPECT_FALSE(refused.ended);
  EXPECT_NE(refused.output.find("A pile holds 0 to 50 matches"), std::string::npos);
  EXPECT_NE(refused.output.find(Winning(1, 7)), std::string::npos);
}

}  // namespace
}  // namespace korv

namespace korv {
namespace {

// The watch of a turn's advice is told the position once the advice is
// written, before the stop question; the turn's bytes are those without it.
TEST(TurnTest, TellsTheAdvisedPositionOnceTheAdviceIsWritten) {
  struct Case {
    std::string input;
    std::vector<int> piles;
    std::string advice;
  };
  const Case cases[] = {
      {"3\r3\r4\r5\r1\r", {3, 4, 5}, Winning(1, 2)},
      {"3\r1\r2\r3\r1\r", {1, 2, 3}, Losing(1, 1)},
      {"0\r1\r", {}, ""},
  };
  for (const Case& c : cases) {
    Display display;
    testing::ScriptedKeyboard keyboard;
    testing::MemorySystem system(c.input, false, false);
    Console console(display, keyboard, system);
    StartConsole(console);
    GameState game{};
    std::vector<std::vector<int>> told;
    std::string writtenWhenTold;
    const AdviceWatch watch = [&](std::span<const int> piles) {
      told.emplace_back(piles.begin(), piles.end());
      writtenWhenTold = system.output;
    };
    EXPECT_TRUE(RunTurn(game, console, watch));
    ASSERT_EQ(told.size(), 1u) << c.input;
    EXPECT_EQ(told[0], c.piles);
    EXPECT_TRUE(writtenWhenTold.ends_with(c.advice + "\r\n\r\n")) << writtenWhenTold;
    EXPECT_EQ(system.output, PlayTurn(RunTurn, c.input).output) << "the watch writes nothing";
  }
}

}  // namespace
}  // namespace korv

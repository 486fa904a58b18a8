// No input of any bytes, any length, with or without line ends, makes a run
// hang or crash: every run ends by the stop answer, the break or the end of
// input, with status 0.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console/display.hpp"
#include "app/run.hpp"
#include "support/memory_system.hpp"
#include "support/scripted_keyboard.hpp"

namespace korv {
namespace {

using testing::MemorySystem;
using testing::ScriptedKeyboard;

// Bytes that mean something to the dialogue come often, the rest now and then.
std::string RandomInput(std::mt19937& random) {
  static const std::string kMeaningful = "0123456789012345\r\r\r\r\n.-+eEdD&hHoO%!# ,\b\t\x1b\x03";
  std::uniform_int_distribution<int> length(0, 200);
  std::uniform_int_distribution<int> pick(0, 9);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<std::size_t> meaningful(0, kMeaningful.size() - 1);
  std::string input;
  for (int i = length(random); i > 0; --i) {
    input.push_back(pick(random) == 0 ? static_cast<char>(anyByte(random))
                                      : kMeaningful[meaningful(random)]);
  }
  return input;
}

TEST(AnyInput, EveryRunEndsWithStatusZero) {
  std::mt19937 random(20261222);
  for (int run = 0; run < 3000; ++run) {
    const std::string input = RandomInput(random);
    for (const bool outputIsConsole : {false, true}) {
      MemorySystem system(input, false, outputIsConsole);
      Display display;
      ScriptedKeyboard keyboard;
      ASSERT_EQ(RunProgram(system, display, keyboard), 0) << ::testing::PrintToString(input);
      ASSERT_LE(system.readsPastEnd, 1) << ::testing::PrintToString(input);
    }
  }
}

}  // namespace
}  // namespace korv

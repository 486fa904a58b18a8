// One turn of a game run on a console whose standard input and output are
// redirected to memory: the typed answers in, the bytes of the turn out.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "console/console.hpp"
#include "console/display.hpp"
#include "runtime/faults.hpp"
#include "support/memory_system.hpp"
#include "support/scripted_keyboard.hpp"

namespace korv::testing {

struct TurnRun {
  std::string output;                  // every byte the turn wrote
  std::uint8_t attribute = 0;          // the colour the turn leaves set
  std::optional<std::uint16_t> ended;  // the code of an end, when the turn did not return
  bool stopAsked = false;              // the stop answer was 1
  bool operator==(const TurnRun&) const = default;
};

// Runs turn(state, console) once from a fresh state on the given input.
template <typename State>
TurnRun PlayTurn(bool (*turn)(State&, Console&), const std::string& input) {
  Display display;
  ScriptedKeyboard keyboard;
  MemorySystem system(input, false, false);
  Console console(display, keyboard, system);
  StartConsole(console);
  const auto state = std::make_unique<State>();
  TurnRun run;
  try {
    run.stopAsked = turn(*state, console);
  } catch (const RunEnd& end) {
    run.ended = end.code;
  }
  run.output = std::move(system.output);
  run.attribute = console.state.attribute;
  return run;
}

}  // namespace korv::testing

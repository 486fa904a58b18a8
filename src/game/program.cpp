/*
 * Starts the system and console, then plays turns until a RunEnd exception ends the run.
 */
#include "game/program.hpp"

#include "console/console.hpp"
#include "console/run_end.hpp"
#include "game/game.hpp"
#include "game/game_state.hpp"
#include "runtime/run_end_report.hpp"

namespace korv {

int RunProgram(System& system, Display& display, Keyboard& keyboard) {
  // Handled apart from the turns: FinishRun needs a console, which doesn't exist yet.
  try {
    if (!StartUp(system)) return 0;  // too old a system to write anything on
  } catch (const RunEnd& refusal) {
    return RefuseStart(system, refusal);
  }

  Console console(display, keyboard, system);
  StartConsole(console);
  GameState game{};
  try {
    // No condition ends this loop; only an exception leaves it.
    for (;;) RunTurn(game, console);
  } catch (const RunEnd& end) {
    return FinishRun(console, end);
  }
}

}  // namespace korv

#include "game/program.hpp"

#include "console/console.hpp"
#include "console/console_system.hpp"
#include "game/game.hpp"
#include "game/game_state.hpp"
#include "numeric/program_end.hpp"

namespace korv {

int RunProgram(System& os, Display& display, Keyboard& keyboard) {
  StartUpState saved;
  try {
    const auto started = StartUp(os);
    if (!started) return 0;  // too old a system to write anything on
    saved = *started;
  } catch (const RunEnd& refusal) {
    return FinishRun(os, refusal, saved, nullptr);
  }

  Console console(display, keyboard, os);
  StartConsole(console);
  // The ends write through the system as the console shows it.
  ConsoleSystem system(os, console);
  GameState game{};
  try {
    for (;;) RunTurn(game, console);
  } catch (const RunEnd& end) {
    return FinishRun(system, end, saved, [&console] { RestoreConsole(console); });
  }
}

}  // namespace korv

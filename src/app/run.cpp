#include "app/run.hpp"

#include "console/console.hpp"
#include "console/finish_run.hpp"
#include "game/game.hpp"
#include "game/game_state.hpp"
#include "runtime/faults.hpp"

namespace korv {
namespace {

// The oldest system the program writes its refusal on; an older one ends the
// run at once, silently, before anything was set up.
constexpr SystemVersion kOldestWritable{2, 0};
constexpr SystemVersion kOldestAccepted{2, 10};

bool Older(SystemVersion version, SystemVersion than) {
  return version.major != than.major ? version.major < than.major : version.minor < than.minor;
}

}  // namespace

int RunProgram(System& system, Display& display, Keyboard& keyboard, SystemVersion version,
               const AdviceWatch& advised) {
  if (Older(version, kOldestWritable)) return 0;
  if (Older(version, kOldestAccepted)) {
    system.Write(EndReport(RunEnd{kCodeOldSystem, {}}));
    return 0;
  }

  Console console(display, keyboard, system);
  StartConsole(console);
  GameState game{};
  try {
    while (!RunTurn(game, console, advised)) {
    }
    EndProgram();
  } catch (const RunEnd& end) {
    return FinishRun(console, end);
  }
}

}  // namespace korv

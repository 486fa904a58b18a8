// Start-up checks and the end sequence shared by every end of a run.
#pragma once

#include <functional>
#include <optional>

#include "numeric/faults.hpp"
#include "numeric/system.hpp"

namespace korv {

// What the start-up saved and the end gives back.
struct StartUpState {
  bool breakChecking = false;
};

// Checks the system version and switches the system's own break checking off
// for the run. A version too old to write anything on gives nothing (the run
// ends at once); one too old to run on throws the RunEnd of the refusal.
std::optional<StartUpState> StartUp(System& system);

// The end of a run: the report of a fault, "*Break*" of a break, the key wait
// when both streams are the console, then restoreConsole and the saved break
// checking. Returns the exit status, always 0.
int FinishRun(System& system, const RunEnd& end, const StartUpState& saved,
              const std::function<void()>& restoreConsole);

}  // namespace korv

// A whole run: start-up, the turn loop, and the end of the run. The
// composition roots in src/app make the providers and call it.
#pragma once

#include "console/display.hpp"
#include "console/keyboard.hpp"
#include "runtime/system.hpp"

namespace korv {

// Runs the whole program on the given providers; returns the exit status.
int RunProgram(System& system, Display& display, Keyboard& keyboard);

}  // namespace korv

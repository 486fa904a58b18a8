// The program's entry: start-up, the turn loop, and the end of the run.
#pragma once

#include "console/display.hpp"
#include "numeric/system.hpp"

namespace korv {

// Runs the whole program on the given providers; returns the exit status.
int RunProgram(System& system, Display& display, Keyboard& keyboard);

// Runs the whole program on the real terminal and operating system.
int RunProgram();

}  // namespace korv

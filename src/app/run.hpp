// A whole run, shared by every composition root: the start-up check, the turn
// loop, and the catch that finishes the run however it ends.
#pragma once

#include <cstdint>

#include "console/display.hpp"
#include "console/keyboard.hpp"
#include "game/game.hpp"
#include "runtime/system.hpp"

namespace korv {

// The version of the operating system, as the start-up check reads it.
struct SystemVersion {
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
};

// Every platform korv runs on is a system new enough: the check below never
// refuses there. It stays, a value and not a call to the system, because the
// dialogue of a refused start is part of the program's behaviour.
inline constexpr SystemVersion kThisSystem{7, 0};

// Runs the whole program on the given providers; returns the exit status.
// advised, where given, is told each position the program has advised on.
int RunProgram(System& system, Display& display, Keyboard& keyboard,
               SystemVersion version = kThisSystem, const AdviceWatch& advised = {});

}  // namespace korv

// The console's key events as PC keys: the virtual key, the scan code, the
// character and the state of the modifier keys become the character code
// and the scan code the PC keyboard gives for the same key.
#pragma once

#include <windows.h>

#include <optional>

#include "console/keyboard.hpp"

namespace korv::win32 {

// The PC key of a key event, or nothing for an event that is no PC key: a
// key released, a modifier key alone, a character outside the PC character
// set. A character typed as Alt with the digits of the numeric keypad comes
// with the release of Alt, and is taken there.
std::optional<Key> PcKeyOf(const KEY_EVENT_RECORD& event);

}  // namespace korv::win32

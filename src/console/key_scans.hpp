// The PC keyboard's keys as character code and scan code: the keys with no
// character of their own in their four forms (alone, with Shift, with Ctrl,
// with Alt), the rows of the main keyboard, Alt with a letter or a digit, and
// which modifier key counts when several are held. The terminal's key decoder
// and the Windows console's key events both give their keys through these.
#pragma once

#include <cstdint>
#include <optional>

#include "console/keyboard.hpp"

namespace korv {

// The modifier keys held with a key, as bits (xterm's modifier parameter
// less one).
inline constexpr int kShiftModifier = 1;
inline constexpr int kAltModifier = 2;
inline constexpr int kCtrlModifier = 4;

// The one modifier of those held that shapes a key: Alt wins over Ctrl and
// Ctrl over Shift, as on the PC. 0 when none is held.
int RulingModifier(int modifiers);

// The keys with no character of their own.
enum class NamedKey { kUp, kDown, kRight, kLeft, kHome, kEnd, kPageUp, kPageDown, kInsert, kDelete,
                      kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12 };

// A named key with the modifiers held: code 0 and its scan code in the form
// the ruling modifier gives.
Key NamedKeyOf(NamedKey named, int modifiers);

// The scan code of the main keyboard's key that types an ASCII character
// (either case, shifted or not); 0 where no key of the main keyboard types it.
std::uint8_t ScanOfCharacter(char character);

// Alt with a letter, a digit of the top row, minus or equals: code 0 and the
// scan code of Alt with that key. Nothing for any other character.
std::optional<Key> AltKeyOf(char character);

}  // namespace korv

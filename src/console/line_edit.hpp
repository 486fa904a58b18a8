// The editing of the line buffer, apart from the screen: which action a key
// stands for, and what an action does to the buffer. Pure functions, so that
// every row of the key table can be checked without a display.
#pragma once

#include <cstdint>

#include "console/console.hpp"
#include "console/keyboard.hpp"

namespace korv {

enum class EditAction {
  kEnterCharacter,  // the key's character code goes into the line
  kAccept,
  kBackspace,
  kDelete,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kWordLeft,
  kWordRight,
  kEraseToEnd,
  kEraseAll,
  kTab,
  kToggleInsert,
  kToggleLabels,
  kBreak,
  kBeep,
  kNothing,  // no change and no sound
};

// What a key does to the insert mode before its action.
enum class ModeChange { kKept, kOff, kToggled };

struct KeyRule {
  EditAction action = EditAction::kNothing;
  ModeChange mode = ModeChange::kKept;
  friend bool operator==(const KeyRule&, const KeyRule&) = default;
};

// A key as the keyboard gives it: code 0 is an extended key named by its scan
// code (both 0: Ctrl-Break); 253 is ignored.
KeyRule RuleForKey(Key key);

// A byte of redirected standard input, acting as the key that types its code:
// line feed is ignored, every byte that is not a control character of the key
// table (0 and 253 included) is entered as a character.
KeyRule RuleForInputByte(std::uint8_t byte);

// The most characters entered with a single redraw.
inline constexpr int kGroupCapacity = 16;

// What one action did, for the screen and the caller.
inline constexpr int kNothingChanged = -1;
struct EditOutcome {
  int firstChanged = kNothingChanged;  // first index whose character changed
  int oldLength = 0;                   // the length before, to blank a shortened tail
  bool beep = false;
  bool accepted = false;
  bool broken = false;
  bool toggleLabels = false;
};

// Every line starts empty, with the cursor at 0, in overwrite mode.
void StartLine(LineBuffer& line);

// Enters count characters at the cursor as one group: each replaces the
// character under the cursor in overwrite mode (or extends the line at its
// end), or pushes the rest of the line right in insert mode. A group that
// would make the line longer than kLineCapacity is refused whole with a beep.
EditOutcome EnterCharacters(LineBuffer& line, const std::uint8_t* characters, int count);

// Applies one key's rule; code is the character entered by kEnterCharacter.
EditOutcome ApplyRule(LineBuffer& line, KeyRule rule, std::uint8_t code);

// The characters that make up words for the word moves.
bool IsWordCharacter(std::uint8_t code);

}  // namespace korv

/*
 * Maps a typed key or a redirected input byte to a KeyRule, then applies that rule to a LineBuffer
 * and reports the effect in an EditOutcome. The lookups use only constant tables and scan code
 * ranges, so the buffer passed in is the sole state that changes. ApplyRule settles insert mode
 * first and then acts; typed characters, tabs and the blank added by a right move all go through
 * EnterCharacters. Between calls the cursor stays within 0 to the length, and a zero stands just
 * past the last character.
 */
#include "console/line_edit.hpp"

#include <algorithm>
#include <array>

#include "console/keys.hpp"
#include "runtime/short_copy.hpp"

namespace korv {

namespace {

using enum EditAction;
using enum ModeChange;

// What each key does, one rule a key: its action, and what it does to insert
// mode before acting.
constexpr KeyRule kCharacterRow{kEnterCharacter, kKept};
constexpr KeyRule kEnterRow{kAccept, kOff};
constexpr KeyRule kBackspaceRow{kBackspace, kKept};
constexpr KeyRule kDelRow{kDelete, kKept};
constexpr KeyRule kLeftRow{kLeft, kOff};
constexpr KeyRule kRightRow{kRight, kOff};
constexpr KeyRule kHomeRow{kHome, kOff};
constexpr KeyRule kEndRow{kEnd, kOff};
constexpr KeyRule kWordLeftRow{kWordLeft, kOff};
constexpr KeyRule kWordRightRow{kWordRight, kOff};
constexpr KeyRule kEraseToEndRow{kEraseToEnd, kOff};
constexpr KeyRule kEraseAllRow{kEraseAll, kOff};
constexpr KeyRule kTabRow{kTab, kKept};
// The toggle is done wholly by the mode part; ApplyRule has nothing left to do for the action.
constexpr KeyRule kInsRow{kToggleInsert, kToggled};
constexpr KeyRule kLabelsRow{kToggleLabels, kKept};
// Differs from kSilentRow by turning insert mode off, so it is not passed over inside a group of
// typed characters but ends it.
constexpr KeyRule kCtrlJRow{kNothing, kOff};
constexpr KeyRule kBreakRow{kBreak, kKept};
constexpr KeyRule kFunctionKeyRow{kNothing, kKept};
constexpr KeyRule kBeepRow{kBeep, kKept};
constexpr KeyRule kSilentRow{kNothing, kKept};

// The control characters 0 to 31 as typed (Ctrl with a letter is the code of
// the letter: Ctrl-A 1 to Ctrl-Z 26, then Esc, Ctrl-\, Ctrl-], Ctrl-^, Ctrl-_).
// Code 0 comes only from redirected input and is a character there; from the
// keyboard it marks the extended keys, which have rules of their own.
constexpr std::array<KeyRule, 32> kControlRules = {
    kCharacterRow,   // 0
    kCharacterRow,   // 1 Ctrl-A
    kWordLeftRow,    // 2 Ctrl-B
    kBreakRow,       // 3 Ctrl-C
    kCharacterRow,   // 4 Ctrl-D
    kEraseToEndRow,  // 5 Ctrl-E
    kWordRightRow,   // 6 Ctrl-F
    kBeepRow,        // 7 Ctrl-G
    kBackspaceRow,   // 8 Backspace, Ctrl-H
    kTabRow,         // 9 Tab, Ctrl-I
    kCtrlJRow,       // 10 Ctrl-J, Ctrl-Enter
    kHomeRow,        // 11 Ctrl-K
    kBeepRow,        // 12 Ctrl-L
    kEnterRow,       // 13 Enter, Ctrl-M
    kEndRow,         // 14 Ctrl-N
    kCharacterRow,   // 15 Ctrl-O
    kCharacterRow,   // 16 Ctrl-P
    kCharacterRow,   // 17 Ctrl-Q
    kInsRow,         // 18 Ctrl-R
    kCharacterRow,   // 19 Ctrl-S
    kLabelsRow,      // 20 Ctrl-T
    kEraseAllRow,    // 21 Ctrl-U
    kCharacterRow,   // 22 Ctrl-V
    kCharacterRow,   // 23 Ctrl-W
    kCharacterRow,   // 24 Ctrl-X
    kCharacterRow,   // 25 Ctrl-Y
    kCharacterRow,   // 26 Ctrl-Z
    kEraseAllRow,    // 27 Esc
    kRightRow,       // 28 Ctrl-backslash
    kLeftRow,        // 29 Ctrl-]
    kBeepRow,        // 30 Ctrl-^
    kBeepRow,        // 31 Ctrl-_
};

KeyRule RuleForCode(std::uint8_t code) {
  return code < kControlRules.size() ? kControlRules[code] : kCharacterRow;
}

bool Within(std::uint8_t scanCode, std::uint8_t first, std::uint8_t last) {
  return scanCode >= first && scanCode <= last;
}

KeyRule RuleForExtended(std::uint8_t scanCode) {
  switch (scanCode) {
    case 0: return kBreakRow;  // Ctrl-Break
    case scan::kDelete: return kDelRow;
    case scan::kLeft: return kLeftRow;
    case scan::kRight: return kRightRow;
    case scan::kHome: return kHomeRow;
    case scan::kEnd: return kEndRow;
    case scan::kCtrlLeft: return kWordLeftRow;
    case scan::kCtrlRight: return kWordRightRow;
    case scan::kCtrlEnd: return kEraseToEndRow;
    case scan::kInsert: return kInsRow;
    case scan::kF11:
    case scan::kF12: return kFunctionKeyRow;
    case scan::kUp:
    case scan::kDown:
    case scan::kCtrlHome:
    case scan::kCtrlPageDown:
    case scan::kPageUp:
    case scan::kPageDown:
    case scan::kTab:  // Shift-Tab
    case scan::kCtrlPageUp:
    case scan::kCtrlPrintScreen:
    case scan::kCtrl2: return kBeepRow;
    default: break;
  }
  if (Within(scanCode, scan::kF1, scan::kF10)) return kFunctionKeyRow;
  // Scan codes follow key positions, so the letters form three runs, one per keyboard row, instead
  // of one run from A to Z.
  const bool altLetter = Within(scanCode, scan::kAltQ, scan::kAltP) ||
                         Within(scanCode, scan::kAltA, scan::kAltL) ||
                         Within(scanCode, scan::kAltZ, scan::kAltM);
  const bool shiftedFunctionKey = Within(scanCode, scan::kShiftF1, scan::kAltF10) ||
                                  Within(scanCode, scan::kShiftF11, scan::kAltF12);
  const bool altDigit = Within(scanCode, scan::kAlt1, scan::kAlt0);
  if (altLetter || shiftedFunctionKey || altDigit) return kBeepRow;
  return kSilentRow;
}

// The length may equal kLineCapacity, so the text needs one byte beyond that capacity for the
// zero.
void Terminate(LineBuffer& line) { line.text[static_cast<std::size_t>(line.length)] = 0; }

// Needs index below the length. The cursor is left to the caller. Removing index 1 of "abcd" moves
// "cd" down one place, and the zero lands at index 3.
void RemoveAt(LineBuffer& line, int index) {
  std::uint8_t* const text = line.text.data();
  std::copy(text + index + 1, text + line.length, text + index);
  --line.length;
  Terminate(line);
}

// The count must not exceed the 8 blanks held here. In overwrite mode the blanks replace
// characters already in the line.
EditOutcome EnterBlanks(LineBuffer& line, int count) {
  const std::array<std::uint8_t, 8> blanks{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  return EnterCharacters(line, blanks.data(), count);
}

}  // namespace

KeyRule RuleForKey(Key key) {
  // Tested before the table lookup, whose entry 0 would enter the key as a character.
  if (key.code == 0) return RuleForExtended(key.scan);
  if (key.code == 253) return kSilentRow;
  return RuleForCode(key.code);
}

KeyRule RuleForInputByte(std::uint8_t byte) {
  // After a carriage return and line feed pair, the leftover line feed thus does nothing to the
  // next line, where the table's Ctrl-J rule would end a group.
  if (byte == '\n') return kSilentRow;
  return RuleForCode(byte);
}

bool IsWordCharacter(std::uint8_t code) {
  return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') ||
         (code >= '0' && code <= '9');
}

void StartLine(LineBuffer& line) {
  line.length = 0;
  line.cursor = 0;
  line.insertMode = false;
  Terminate(line);
}

EditOutcome EnterCharacters(LineBuffer& line, const std::uint8_t* characters, int count) {
  EditOutcome outcome;
  outcome.oldLength = line.length;
  if (count <= 0) return outcome;
  // With length 10, cursor 8 and count 5, overwriting gives 13 and inserting gives 15. With cursor
  // 2, overwriting leaves the length at 10.
  const int newLength =
      line.insertMode ? line.length + count : std::max(line.length, line.cursor + count);
  if (newLength > kLineCapacity) {
    outcome.beep = true;
    return outcome;
  }
  std::uint8_t* const text = line.text.data();
  std::uint8_t* const at = text + line.cursor;
  // The tail moves before the new characters are written over its old place, and from its end
  // backwards, since source and target may overlap.
  if (line.insertMode) std::copy_backward(at, text + line.length, text + newLength);
  if (count <= static_cast<int>(kShortCopyLimit)) {
    CopyShort(at, characters, static_cast<std::size_t>(count));
  } else {
    std::copy(characters, characters + count, at);
  }
  // Taken before the cursor advances; afterwards it would point past the new characters and the
  // redraw would miss them.
  outcome.firstChanged = line.cursor;
  line.length = newLength;
  line.cursor += count;
  Terminate(line);
  return outcome;
}

EditOutcome ApplyRule(LineBuffer& line, KeyRule rule, std::uint8_t code) {
  if (rule.mode == kOff) line.insertMode = false;
  if (rule.mode == kToggled) line.insertMode = !line.insertMode;

  EditOutcome outcome;
  // Kept from before the edit, so that Redraw can blank the cells a shorter line no longer fills.
  outcome.oldLength = line.length;
  switch (rule.action) {
    case kEnterCharacter: return EnterCharacters(line, &code, 1);
    case kAccept: outcome.accepted = true; break;
    case kBackspace:
      if (line.cursor > 0) {
        --line.cursor;
        RemoveAt(line, line.cursor);
        outcome.firstChanged = line.cursor;
      } else if (line.length > 0) {
        // With the cursor already at 0, backspace removes the first character, as delete would
        // there.
        RemoveAt(line, 0);
        outcome.firstChanged = 0;
      }
      break;
    case kDelete:
      if (line.cursor < line.length) {
        RemoveAt(line, line.cursor);
        outcome.firstChanged = line.cursor;
      }
      break;
    case kLeft:
      if (line.cursor > 0) --line.cursor;
      break;
    case kRight:
      if (line.cursor < line.length) {
        ++line.cursor;
        break;
      }
      // At the end of the line a right move lengthens it by a blank, or beeps if the line is full.
      return EnterBlanks(line, 1);
    case kHome: line.cursor = 0; break;
    case kEnd: line.cursor = line.length; break;
    // Skips separators, then the word before them: in "ab cd" followed by two blanks, the cursor
    // goes from 7 to 5 and then to 3.
    case kWordLeft:
      while (line.cursor > 0 && !IsWordCharacter(line.text[line.cursor - 1])) --line.cursor;
      while (line.cursor > 0 && IsWordCharacter(line.text[line.cursor - 1])) --line.cursor;
      break;
    // The reverse order lands on the start of the next word, or at the end of the line if none
    // follows.
    case kWordRight:
      while (line.cursor < line.length && IsWordCharacter(line.text[line.cursor])) ++line.cursor;
      while (line.cursor < line.length && !IsWordCharacter(line.text[line.cursor])) ++line.cursor;
      break;
    case kEraseToEnd:
      if (line.cursor < line.length) {
        line.length = line.cursor;
        Terminate(line);
        outcome.firstChanged = line.cursor;
      }
      break;
    case kEraseAll:
      // Must read the length before it is cleared; an already empty line reports no change.
      if (line.length > 0) outcome.firstChanged = 0;
      line.length = 0;
      line.cursor = 0;
      Terminate(line);
      break;
    // Stops lie every 8 characters from the start of the line, not of the screen row: cursor 13
    // gets 3 blanks, cursor 16 gets 8.
    case kTab: return EnterBlanks(line, 8 - line.cursor % 8);
    case kToggleInsert: break;
    case kToggleLabels: outcome.toggleLabels = true; break;
    case kBreak: outcome.broken = true; break;
    case kBeep: outcome.beep = true; break;
    case kNothing: break;
  }
  return outcome;
}

}  // namespace korv

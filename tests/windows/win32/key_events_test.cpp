// The console's key events as PC keys: every key of the line editor's key
// table, with the modifier states that change it, and the events that are
// no key at all.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/keys.hpp"
#include "platform/win32/key_events.hpp"

namespace korv::win32 {
namespace {

// One row of the table: a console key event in its raw fields and the PC key that PcKeyOf must
// make of it. It stays an aggregate, so the rows below can be written as brace lists in the order
// of the fields; a field put in between shifts the values in every row.
struct KeyCase {
  // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores, or googletest refuses the suite.
  const char* name;
  WORD virtualKey;
  WORD scanCode;
  wchar_t character;
  DWORD state;
  // Empty means that the event gives no key. That differs from Key{0, 0}, which is a key of its
  // own and what Ctrl-Break gives.
  std::optional<Key> key;
  // Last and defaulted, so that only rows for a key going up name it: "released" gives no key,
  // while Alt going up with a character gives that character.
  BOOL down = TRUE;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of KeyCase.
// Without it a failure would show the parameter as raw bytes.
void PrintTo(const KeyCase& keyCase, std::ostream* out) { *out << keyCase.name; }

KEY_EVENT_RECORD EventOf(const KeyCase& keyCase) {
  KEY_EVENT_RECORD event{};
  event.bKeyDown = keyCase.down;
  // One press per event; a held key with a count of 3 is tried on the real console, in
  // ConsoleKeyboardTest.
  event.wRepeatCount = 1;
  event.wVirtualKeyCode = keyCase.virtualKey;
  event.wVirtualScanCode = keyCase.scanCode;
  event.uChar.UnicodeChar = keyCase.character;
  event.dwControlKeyState = keyCase.state;
  return event;
}

class PcKeys : public ::testing::TestWithParam<KeyCase> {};

// Code and scan are compared apart, so that a failure tells which half is wrong.
TEST_P(PcKeys, AreThePcKeyboards) {
  const KeyCase& keyCase = GetParam();
  const std::optional<Key> key = PcKeyOf(EventOf(keyCase));
  // Has to be an ASSERT: it ends the test when just one side has a key, so past it a key in hand
  // means that keyCase.key can be dereferenced too.
  ASSERT_EQ(key.has_value(), keyCase.key.has_value());
  if (key) {
    EXPECT_EQ(key->code, keyCase.key->code);
    EXPECT_EQ(key->scan, keyCase.key->scan);
  }
}

constexpr DWORD kShift = SHIFT_PRESSED;
constexpr DWORD kCtrl = LEFT_CTRL_PRESSED;
constexpr DWORD kRightCtrl = RIGHT_CTRL_PRESSED;
constexpr DWORD kAlt = LEFT_ALT_PRESSED;
// Windows reports AltGr as right Alt together with left Ctrl. The pair has to be told from plain
// Alt: with Q, AltGr gives the typed '@' with scan 0x10, where kAlt gives code 0 and kAltQ.
constexpr DWORD kAltGraph = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;
// Set for the separate editing and arrow keys, clear for the same keys on the keypad; End gives
// kEnd either way.
constexpr DWORD kEnhanced = ENHANCED_KEY;
constexpr DWORD kNumLock = NUMLOCK_ON;

// Several rows differ in one field only, to pin what decides. Ctrl-C and Ctrl-Break both carry the
// character 0x03, yet give Key{3, 0x2E} and Key{0, 0}, so the virtual key counts before the
// character. Escape gives 27 with or without a character. Alt with space keeps its code ' ', while
// Alt with a semicolon is no key. The lambda at the end names each test after its row, as in
// Events/PcKeys.AreThePcKeyboards/ctrl_c.
INSTANTIATE_TEST_SUITE_P(
    Events, PcKeys,
    ::testing::Values(
        // Characters: the PC character set's code, the event's scan code.
        KeyCase{"letter", 'A', 0x1E, L'a', 0, Key{'a', 0x1E}},
        KeyCase{"capital", 'A', 0x1E, L'A', kShift, Key{'A', 0x1E}},
        KeyCase{"digit", '3', 0x04, L'3', 0, Key{'3', 0x04}},
        KeyCase{"keypad_digit", VK_NUMPAD7, 0x47, L'7', kNumLock, Key{'7', 0x47}},
        KeyCase{"e_acute_from_a_terminal", 0, 0, L'\u00e9', 0, Key{130, 0}},
        KeyCase{"box_drawing", 0, 0, L'\u2554', 0, Key{201, 0}},
        KeyCase{"outside_the_pc_set", 0, 0, L'\u20ac', 0, std::nullopt},
        KeyCase{"altgr_at_sign", 'Q', 0x10, L'@', kAltGraph, Key{'@', 0x10}},
        // The editing keys.
        KeyCase{"enter", VK_RETURN, 0x1C, L'\r', 0, Key{13, scan::kEnter}},
        KeyCase{"ctrl_enter", VK_RETURN, 0x1C, L'\n', kCtrl, Key{10, scan::kEnter}},
        KeyCase{"alt_enter", VK_RETURN, 0x1C, L'\r', kAlt, Key{0, scan::kEnter}},
        KeyCase{"backspace", VK_BACK, 0x0E, L'\b', 0, Key{8, scan::kBackspace}},
        KeyCase{"ctrl_backspace", VK_BACK, 0x0E, 0x7F, kCtrl, Key{127, scan::kBackspace}},
        KeyCase{"tab", VK_TAB, 0x0F, L'\t', 0, Key{9, scan::kTab}},
        KeyCase{"shift_tab", VK_TAB, 0x0F, L'\t', kShift, Key{0, scan::kTab}},
        KeyCase{"escape_without_character", VK_ESCAPE, 0x01, 0, 0, Key{27, scan::kEsc}},
        KeyCase{"escape_with_character", VK_ESCAPE, 0x01, 0x1B, 0, Key{27, scan::kEsc}},
        KeyCase{"alt_escape", VK_ESCAPE, 0x01, 0, kAlt, Key{0, scan::kEsc}},
        KeyCase{"insert", VK_INSERT, 0x52, 0, kEnhanced, Key{0, scan::kInsert}},
        KeyCase{"delete", VK_DELETE, 0x53, 0, kEnhanced, Key{0, scan::kDelete}},
        KeyCase{"home", VK_HOME, 0x47, 0, kEnhanced, Key{0, scan::kHome}},
        KeyCase{"end", VK_END, 0x4F, 0, kEnhanced, Key{0, scan::kEnd}},
        KeyCase{"keypad_end_without_num_lock", VK_END, 0x4F, 0, 0, Key{0, scan::kEnd}},
        KeyCase{"left", VK_LEFT, 0x4B, 0, kEnhanced, Key{0, scan::kLeft}},
        KeyCase{"right", VK_RIGHT, 0x4D, 0, kEnhanced, Key{0, scan::kRight}},
        KeyCase{"up", VK_UP, 0x48, 0, kEnhanced, Key{0, scan::kUp}},
        KeyCase{"page_down", VK_NEXT, 0x51, 0, kEnhanced, Key{0, scan::kPageDown}},
        KeyCase{"ctrl_left", VK_LEFT, 0x4B, 0, kCtrl | kEnhanced, Key{0, scan::kCtrlLeft}},
        KeyCase{"right_ctrl_right", VK_RIGHT, 0x4D, 0, kRightCtrl | kEnhanced,
                Key{0, scan::kCtrlRight}},
        KeyCase{"ctrl_end", VK_END, 0x4F, 0, kCtrl | kEnhanced, Key{0, scan::kCtrlEnd}},
        KeyCase{"ctrl_home", VK_HOME, 0x47, 0, kCtrl | kEnhanced, Key{0, scan::kCtrlHome}},
        KeyCase{"ctrl_page_up", VK_PRIOR, 0x49, 0, kCtrl | kEnhanced, Key{0, scan::kCtrlPageUp}},
        KeyCase{"shift_left", VK_LEFT, 0x4B, 0, kShift | kEnhanced, Key{0, scan::kLeft}},
        KeyCase{"alt_left", VK_LEFT, 0x4B, 0, kAlt | kEnhanced, Key{0, 0x9B}},
        // Function keys.
        KeyCase{"f1", VK_F1, 0x3B, 0, 0, Key{0, scan::kF1}},
        KeyCase{"f10", VK_F10, 0x44, 0, 0, Key{0, scan::kF10}},
        KeyCase{"f11", VK_F11, 0x57, 0, 0, Key{0, scan::kF11}},
        KeyCase{"f12", VK_F12, 0x58, 0, 0, Key{0, scan::kF12}},
        KeyCase{"shift_f1", VK_F1, 0x3B, 0, kShift, Key{0, scan::kShiftF1}},
        KeyCase{"ctrl_f1", VK_F1, 0x3B, 0, kCtrl, Key{0, scan::kCtrlF1}},
        KeyCase{"alt_f10", VK_F10, 0x44, 0, kAlt, Key{0, scan::kAltF10}},
        KeyCase{"alt_f12", VK_F12, 0x58, 0, kAlt, Key{0, scan::kAltF12}},
        // Ctrl with a letter is its control character; Ctrl-C is a key.
        KeyCase{"ctrl_a", 'A', 0x1E, 0x01, kCtrl, Key{1, 0x1E}},
        KeyCase{"ctrl_c", 'C', 0x2E, 0x03, kCtrl, Key{3, 0x2E}},
        KeyCase{"ctrl_t", 'T', 0x14, 0x14, kRightCtrl, Key{20, 0x14}},
        KeyCase{"ctrl_6", '6', 0x07, 0x1E, kCtrl, Key{30, 0x07}},
        KeyCase{"ctrl_2", '2', 0x03, 0, kCtrl, Key{0, scan::kCtrl2}},
        KeyCase{"ctrl_break", VK_CANCEL, 0x46, 0x03, kCtrl | kEnhanced, Key{0, 0}},
        // Alt with a letter, a digit, minus or equals: code 0, the key's scan.
        KeyCase{"alt_q", 'Q', 0x10, L'q', kAlt, Key{0, scan::kAltQ}},
        KeyCase{"alt_x", 'X', 0x2D, L'x', kAlt, Key{0, 0x2D}},
        KeyCase{"alt_m", 'M', 0x32, L'm', kAlt, Key{0, scan::kAltM}},
        KeyCase{"alt_1", '1', 0x02, L'1', kAlt, Key{0, scan::kAlt1}},
        KeyCase{"alt_0", '0', 0x0B, L'0', kAlt, Key{0, scan::kAlt0}},
        KeyCase{"alt_minus", VK_OEM_MINUS, 0x0C, L'-', kAlt, Key{0, scan::kAltMinus}},
        KeyCase{"alt_equals", VK_OEM_PLUS, 0x0D, L'=', kAlt, Key{0, scan::kAltEquals}},
        KeyCase{"alt_space", VK_SPACE, 0x39, L' ', kAlt, Key{' ', scan::kSpace}},
        KeyCase{"alt_semicolon", VK_OEM_1, 0x27, L';', kAlt, std::nullopt},
        // Alt with the keypad's digits: the character comes as Alt goes up.
        KeyCase{"alt_keypad_character", VK_MENU, 0x38, L'\u00e9', 0, Key{130, 0}, FALSE},
        // No keys.
        KeyCase{"released", 'A', 0x1E, L'a', 0, std::nullopt, FALSE},
        KeyCase{"shift_alone", VK_SHIFT, 0x2A, 0, kShift, std::nullopt},
        KeyCase{"ctrl_alone", VK_CONTROL, 0x1D, 0, kCtrl, std::nullopt},
        KeyCase{"caps_lock", VK_CAPITAL, 0x3A, 0, 0, std::nullopt},
        KeyCase{"unknown_key", 0, 0, 0, 0, std::nullopt}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korv::win32

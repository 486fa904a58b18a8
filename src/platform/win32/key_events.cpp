#include "platform/win32/key_events.hpp"

#include <array>
#include <cstdint>
#include <string_view>

#include "console/keys.hpp"
#include "console/terminal/cp437.hpp"

namespace korv::win32 {
namespace {

// The keys with no character of their own, by virtual key, and their scan
// codes alone, with Shift, with Ctrl and with Alt, as the enhanced PC
// keyboard gives them.
struct NamedKey {
  WORD virtualKey;
  std::uint8_t plain, shift, ctrl, alt;
};
constexpr std::array<NamedKey, 22> kNamedKeys = {{
    {VK_UP, scan::kUp, scan::kUp, 0x8D, 0x98},
    {VK_DOWN, scan::kDown, scan::kDown, 0x91, 0xA0},
    {VK_RIGHT, scan::kRight, scan::kRight, scan::kCtrlRight, 0x9D},
    {VK_LEFT, scan::kLeft, scan::kLeft, scan::kCtrlLeft, 0x9B},
    {VK_HOME, scan::kHome, scan::kHome, scan::kCtrlHome, 0x97},
    {VK_END, scan::kEnd, scan::kEnd, scan::kCtrlEnd, 0x9F},
    {VK_PRIOR, scan::kPageUp, scan::kPageUp, scan::kCtrlPageUp, 0x99},
    {VK_NEXT, scan::kPageDown, scan::kPageDown, scan::kCtrlPageDown, 0xA1},
    {VK_INSERT, scan::kInsert, scan::kInsert, 0x92, 0xA2},
    {VK_DELETE, scan::kDelete, scan::kDelete, 0x93, 0xA3},
    {VK_F1, 0x3B, 0x54, 0x5E, 0x68}, {VK_F2, 0x3C, 0x55, 0x5F, 0x69},
    {VK_F3, 0x3D, 0x56, 0x60, 0x6A}, {VK_F4, 0x3E, 0x57, 0x61, 0x6B},
    {VK_F5, 0x3F, 0x58, 0x62, 0x6C}, {VK_F6, 0x40, 0x59, 0x63, 0x6D},
    {VK_F7, 0x41, 0x5A, 0x64, 0x6E}, {VK_F8, 0x42, 0x5B, 0x65, 0x6F},
    {VK_F9, 0x43, 0x5C, 0x66, 0x70}, {VK_F10, 0x44, 0x5D, 0x67, 0x71},
    {VK_F11, scan::kF11, scan::kShiftF11, scan::kCtrlF11, scan::kAltF11},
    {VK_F12, scan::kF12, scan::kShiftF12, scan::kCtrlF12, scan::kAltF12},
}};

// The rows of letters on the PC keyboard, each with the scan code of its
// first key.
struct LetterRow {
  std::string_view letters;
  std::uint8_t firstScan;
};
constexpr std::array<LetterRow, 3> kLetterRows = {{
    {"QWERTYUIOP", scan::kAltQ}, {"ASDFGHJKL", scan::kAltA}, {"ZXCVBNM", scan::kAltZ}}};

constexpr std::uint8_t kCtrlTabScan = 0x94;
constexpr std::uint8_t kAltTabScan = 0xA5;
constexpr std::uint8_t kCtrlBackspaceCode = 127;

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

std::optional<Key> NamedKeyOf(WORD virtualKey, Modifiers held) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.virtualKey != virtualKey) continue;
    // Alt wins over Ctrl and Ctrl over Shift, as on the PC.
    if (held.alt) return Key{0, named.alt};
    if (held.ctrl) return Key{0, named.ctrl};
    if (held.shift) return Key{0, named.shift};
    return Key{0, named.plain};
  }
  return std::nullopt;
}

// Alt with a letter, a digit of the top row, minus or equals: code 0 and the
// key's own scan code.
std::optional<Key> AltKeyOf(WORD virtualKey) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') {
    for (const LetterRow& row : kLetterRows) {
      const std::size_t at = row.letters.find(static_cast<char>(virtualKey));
      if (at != std::string_view::npos) {
        return Key{0, static_cast<std::uint8_t>(row.firstScan + at)};
      }
    }
  }
  if (virtualKey >= '1' && virtualKey <= '9') {
    return Key{0, static_cast<std::uint8_t>(scan::kAlt1 + (virtualKey - '1'))};
  }
  if (virtualKey == '0') return Key{0, scan::kAlt0};
  if (virtualKey == VK_OEM_MINUS) return Key{0, scan::kAltMinus};
  if (virtualKey == VK_OEM_PLUS) return Key{0, scan::kAltEquals};
  return std::nullopt;
}

// A typed character: the control characters as they are, the others as
// their code in the PC character set.
std::optional<Key> CharacterKeyOf(wchar_t character, std::uint8_t scanCode) {
  if (character < 32 || character == kCtrlBackspaceCode) {
    return Key{static_cast<std::uint8_t>(character), scanCode};
  }
  const std::optional<std::uint8_t> code = terminal::CodeOfCharacter(character);
  if (!code) return std::nullopt;
  return Key{*code, scanCode};
}

}  // namespace

std::optional<Key> PcKeyOf(const KEY_EVENT_RECORD& event) {
  const wchar_t character = event.uChar.UnicodeChar;
  const WORD virtualKey = event.wVirtualKeyCode;
  const auto scanCode = static_cast<std::uint8_t>(event.wVirtualScanCode & 0xFF);
  if (!event.bKeyDown) {
    if (virtualKey == VK_MENU && character != 0) return CharacterKeyOf(character, 0);
    return std::nullopt;
  }
  const DWORD state = event.dwControlKeyState;
  Modifiers held;
  held.shift = (state & SHIFT_PRESSED) != 0;
  held.ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  held.alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  // AltGr, the right Alt that the system reports with the left Ctrl, types
  // the characters of the layout's third level: they are characters.
  const bool altGraph =
      (state & RIGHT_ALT_PRESSED) && (state & LEFT_CTRL_PRESSED) && character >= 32;
  if (altGraph) return CharacterKeyOf(character, scanCode);

  if (const auto named = NamedKeyOf(virtualKey, held)) return named;
  switch (virtualKey) {
    case VK_CANCEL: return Key{0, 0};  // Ctrl-Break
    // The console gives Escape no character.
    case VK_ESCAPE: return held.alt ? Key{0, scan::kEsc} : Key{27, scan::kEsc};
    case VK_BACK:
      if (held.alt) return Key{0, scan::kBackspace};
      return Key{held.ctrl ? kCtrlBackspaceCode : std::uint8_t{8}, scan::kBackspace};
    case VK_TAB:
      if (held.alt) return Key{0, kAltTabScan};
      if (held.ctrl) return Key{0, kCtrlTabScan};
      if (held.shift) return Key{0, scan::kTab};
      return Key{9, scan::kTab};
    case VK_RETURN:
      if (held.alt) return Key{0, scan::kEnter};
      return Key{held.ctrl ? std::uint8_t{10} : std::uint8_t{13}, scan::kEnter};
    default: break;
  }
  if (held.alt) {
    if (virtualKey == VK_SPACE) return Key{' ', scan::kSpace};
    // Alt with another key (a punctuation key) does nothing, as on the PC.
    return AltKeyOf(virtualKey);
  }
  if (held.ctrl && virtualKey == '2') return Key{0, scan::kCtrl2};  // Ctrl-2, Ctrl-@
  if (character != 0) return CharacterKeyOf(character, scanCode);
  return std::nullopt;
}

}  // namespace korv::win32

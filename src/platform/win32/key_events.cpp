#include "platform/win32/key_events.hpp"

#include <array>
#include <cstdint>

#include "console/character_set.hpp"
#include "console/key_scans.hpp"
#include "console/keys.hpp"

namespace korv::win32 {
namespace {

// The keys with no character of their own, by virtual key.
struct VirtualNamedKey {
  WORD virtualKey;
  NamedKey named;
};
constexpr std::array<VirtualNamedKey, 22> kNamedKeys = {{
    {VK_UP, NamedKey::kUp},         {VK_DOWN, NamedKey::kDown},       {VK_RIGHT, NamedKey::kRight},
    {VK_LEFT, NamedKey::kLeft},     {VK_HOME, NamedKey::kHome},       {VK_END, NamedKey::kEnd},
    {VK_PRIOR, NamedKey::kPageUp},  {VK_NEXT, NamedKey::kPageDown},   {VK_INSERT, NamedKey::kInsert},
    {VK_DELETE, NamedKey::kDelete}, {VK_F1, NamedKey::kF1},           {VK_F2, NamedKey::kF2},
    {VK_F3, NamedKey::kF3},         {VK_F4, NamedKey::kF4},           {VK_F5, NamedKey::kF5},
    {VK_F6, NamedKey::kF6},         {VK_F7, NamedKey::kF7},           {VK_F8, NamedKey::kF8},
    {VK_F9, NamedKey::kF9},         {VK_F10, NamedKey::kF10},         {VK_F11, NamedKey::kF11},
    {VK_F12, NamedKey::kF12},
}};

constexpr std::uint8_t kCtrlBackspaceCode = 127;

std::optional<Key> NamedKeyOfVirtual(WORD virtualKey, int held) {
  for (const VirtualNamedKey& key : kNamedKeys) {
    if (key.virtualKey == virtualKey) return NamedKeyOf(key.named, held);
  }
  return std::nullopt;
}

// Alt with a letter, a digit of the top row, minus or equals.
std::optional<Key> AltKeyOfVirtual(WORD virtualKey) {
  if (virtualKey == VK_OEM_MINUS) return AltKeyOf('-');
  if (virtualKey == VK_OEM_PLUS) return AltKeyOf('=');
  const bool letterOrDigit = (virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9');
  if (!letterOrDigit) return std::nullopt;
  return AltKeyOf(static_cast<char>(virtualKey));
}

// A typed character: the control characters as they are, the others as
// their code in the PC character set.
std::optional<Key> CharacterKeyOf(wchar_t character, std::uint8_t scanCode) {
  if (character < 32 || character == kCtrlBackspaceCode) {
    return Key{static_cast<std::uint8_t>(character), scanCode};
  }
  const std::optional<std::uint8_t> code = CodeOfCharacter(character);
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
  int held = 0;
  if (state & SHIFT_PRESSED) held |= kShiftModifier;
  if (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) held |= kCtrlModifier;
  if (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) held |= kAltModifier;
  // AltGr, the right Alt that the system reports with the left Ctrl, types
  // the characters of the layout's third level: they are characters.
  const bool altGraph =
      (state & RIGHT_ALT_PRESSED) && (state & LEFT_CTRL_PRESSED) && character >= 32;
  if (altGraph) return CharacterKeyOf(character, scanCode);

  if (const auto named = NamedKeyOfVirtual(virtualKey, held)) return named;
  const int ruling = RulingModifier(held);
  switch (virtualKey) {
    case VK_CANCEL: return Key{0, 0};  // Ctrl-Break
    // The console gives Escape no character.
    case VK_ESCAPE: return ruling == kAltModifier ? Key{0, scan::kEsc} : Key{27, scan::kEsc};
    case VK_BACK:
      if (ruling == kAltModifier) return Key{0, scan::kBackspace};
      return Key{ruling == kCtrlModifier ? kCtrlBackspaceCode : std::uint8_t{8}, scan::kBackspace};
    case VK_TAB:
      switch (ruling) {
        case kAltModifier: return Key{0, scan::kAltTab};
        case kCtrlModifier: return Key{0, scan::kCtrlTab};
        case kShiftModifier: return Key{0, scan::kTab};
        default: return Key{9, scan::kTab};
      }
    case VK_RETURN:
      if (ruling == kAltModifier) return Key{0, scan::kEnter};
      return Key{ruling == kCtrlModifier ? std::uint8_t{10} : std::uint8_t{13}, scan::kEnter};
    default: break;
  }
  if (ruling == kAltModifier) {
    if (virtualKey == VK_SPACE) return Key{' ', scan::kSpace};
    // Alt with another key (a punctuation key) does nothing, as on the PC.
    return AltKeyOfVirtual(virtualKey);
  }
  if ((held & kCtrlModifier) && virtualKey == '2') return Key{0, scan::kCtrl2};  // Ctrl-2, Ctrl-@
  if (character != 0) return CharacterKeyOf(character, scanCode);
  return std::nullopt;
}

}  // namespace korv::win32

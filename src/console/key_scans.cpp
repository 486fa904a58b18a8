#include "console/key_scans.hpp"

#include <array>
#include <string_view>

#include "console/keys.hpp"

namespace korv {
namespace {

struct Scans {
  std::uint8_t plain, shift, ctrl, alt;
};
// F1 to F10 lie in four runs of ten scan codes.
constexpr Scans FunctionKeyScans(int index) {
  const auto at = [index](std::uint8_t first) { return static_cast<std::uint8_t>(first + index); };
  return Scans{at(scan::kF1), at(scan::kShiftF1), at(scan::kCtrlF1), at(scan::kAltF1)};
}
// In the order of NamedKey, as the enhanced PC keyboard gives them.
constexpr std::array<Scans, 22> kNamedScans = {{
    {scan::kUp, scan::kUp, scan::kCtrlUp, scan::kAltUp},
    {scan::kDown, scan::kDown, scan::kCtrlDown, scan::kAltDown},
    {scan::kRight, scan::kRight, scan::kCtrlRight, scan::kAltRight},
    {scan::kLeft, scan::kLeft, scan::kCtrlLeft, scan::kAltLeft},
    {scan::kHome, scan::kHome, scan::kCtrlHome, scan::kAltHome},
    {scan::kEnd, scan::kEnd, scan::kCtrlEnd, scan::kAltEnd},
    {scan::kPageUp, scan::kPageUp, scan::kCtrlPageUp, scan::kAltPageUp},
    {scan::kPageDown, scan::kPageDown, scan::kCtrlPageDown, scan::kAltPageDown},
    {scan::kInsert, scan::kInsert, scan::kCtrlInsert, scan::kAltInsert},
    {scan::kDelete, scan::kDelete, scan::kCtrlDelete, scan::kAltDelete},
    FunctionKeyScans(0), FunctionKeyScans(1), FunctionKeyScans(2), FunctionKeyScans(3),
    FunctionKeyScans(4), FunctionKeyScans(5), FunctionKeyScans(6), FunctionKeyScans(7),
    FunctionKeyScans(8), FunctionKeyScans(9),
    {scan::kF11, scan::kShiftF11, scan::kCtrlF11, scan::kAltF11},
    {scan::kF12, scan::kShiftF12, scan::kCtrlF12, scan::kAltF12},
}};

// The rows of the PC keyboard: the characters of a row, without and with
// Shift, and the scan code of the row's first key.
struct KeyRow {
  std::string_view plain;
  std::string_view shifted;
  std::uint8_t firstScan;
};
constexpr std::array<KeyRow, 4> kKeyRows = {{
    {"1234567890-=", "!@#$%^&*()_+", scan::kKey1},
    {"qwertyuiop[]", "QWERTYUIOP{}", scan::kKeyQ},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", scan::kKeyA},
    {"zxcvbnm,./", "ZXCVBNM<>?", scan::kKeyZ},
}};

}  // namespace

int RulingModifier(int modifiers) {
  if (modifiers & kAltModifier) return kAltModifier;
  if (modifiers & kCtrlModifier) return kCtrlModifier;
  if (modifiers & kShiftModifier) return kShiftModifier;
  return 0;
}

Key NamedKeyOf(NamedKey named, int modifiers) {
  const Scans& scans = kNamedScans[static_cast<std::size_t>(named)];
  switch (RulingModifier(modifiers)) {
    case kAltModifier: return Key{0, scans.alt};
    case kCtrlModifier: return Key{0, scans.ctrl};
    case kShiftModifier: return Key{0, scans.shift};
    default: return Key{0, scans.plain};
  }
}

std::uint8_t ScanOfCharacter(char character) {
  if (character == ' ') return scan::kSpace;
  if (character == '\\' || character == '|') return scan::kBackslash;
  for (const KeyRow& row : kKeyRows) {
    for (const std::string_view keys : {row.plain, row.shifted}) {
      const std::size_t at = keys.find(character);
      if (at != std::string_view::npos) return static_cast<std::uint8_t>(row.firstScan + at);
    }
  }
  return 0;
}

std::optional<Key> AltKeyOf(char character) {
  // Alt with the top row's keys has scan codes of its own; Alt with a letter
  // keeps the letter's.
  if (character >= '1' && character <= '9') {
    return Key{0, static_cast<std::uint8_t>(scan::kAlt1 + (character - '1'))};
  }
  if (character == '0') return Key{0, scan::kAlt0};
  if (character == '-') return Key{0, scan::kAltMinus};
  if (character == '=') return Key{0, scan::kAltEquals};
  const bool letter = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
  if (letter) return Key{0, ScanOfCharacter(character)};
  return std::nullopt;
}

}  // namespace korv

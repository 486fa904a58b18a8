/*
 * Checks how keys are turned into scan codes: named keys under modifiers, Alt with a character,
 * and plain characters of the main keyboard. The tests are tables of input and expected result run
 * through functions that share no state here, so rows can be added in any order. Keys that carry
 * no character are expected as Key{0, scan}, and a combination without a key as an empty optional
 * or scan 0.
 */
#include "console/key_scans.hpp"

#include <gtest/gtest.h>

#include "console/keys.hpp"

namespace korv {
namespace {

TEST(KeyScans, AltWinsOverCtrlAndCtrlOverShift) {
  struct Case {
    NamedKey named;
    int modifiers;
    std::uint8_t scan;
  };
  // Several modifiers at once are reduced to one, Alt before Ctrl before Shift, so Left with all
  // three gives the Alt code. The F10 row relies on the Ctrl codes of F1 to F10 being consecutive:
  // F10 is nine after F1.
  const Case cases[] = {
      {NamedKey::kLeft, 0, scan::kLeft},
      {NamedKey::kLeft, kShiftModifier, scan::kLeft},  // Shift does not change the arrows
      {NamedKey::kLeft, kCtrlModifier, scan::kCtrlLeft},
      {NamedKey::kLeft, kCtrlModifier | kShiftModifier, scan::kCtrlLeft},
      {NamedKey::kLeft, kAltModifier | kCtrlModifier | kShiftModifier, scan::kAltLeft},
      {NamedKey::kUp, kCtrlModifier, scan::kCtrlUp},
      {NamedKey::kDelete, kAltModifier, scan::kAltDelete},
      {NamedKey::kF1, 0, scan::kF1},
      {NamedKey::kF1, kShiftModifier, scan::kShiftF1},
      {NamedKey::kF10, kCtrlModifier, static_cast<std::uint8_t>(scan::kCtrlF1 + 9)},
      {NamedKey::kF10, kAltModifier | kShiftModifier, scan::kAltF10},
      {NamedKey::kF11, kShiftModifier, scan::kShiftF11},
      {NamedKey::kF12, kAltModifier | kCtrlModifier, scan::kAltF12},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NamedKeyOf(c.named, c.modifiers), (Key{0, c.scan}))
        << static_cast<int>(c.named) << " with " << c.modifiers;
  }
  EXPECT_EQ(RulingModifier(0), 0);
  // The result is a single modifier bit, not the combination: Shift with Ctrl leaves just Ctrl.
  EXPECT_EQ(RulingModifier(kShiftModifier | kCtrlModifier), kCtrlModifier);
  EXPECT_EQ(RulingModifier(kShiftModifier | kAltModifier), kAltModifier);
}

TEST(KeyScans, AltWithALetterOrTheTopRowsKeys) {
  struct Case {
    char character;
    std::optional<Key> key;
  };
  // Letters count in either case, as 'q' and 'P' show; the comma and the space have no Alt key and
  // give an empty optional.
  const Case cases[] = {
      {'q', Key{0, scan::kAltQ}}, {'P', Key{0, scan::kAltP}},   {'a', Key{0, scan::kAltA}},
      {'L', Key{0, scan::kAltL}}, {'z', Key{0, scan::kAltZ}},   {'m', Key{0, scan::kAltM}},
      {'1', Key{0, scan::kAlt1}}, {'0', Key{0, scan::kAlt0}},   {'-', Key{0, scan::kAltMinus}},
      {'=', Key{0, scan::kAltEquals}}, {',', std::nullopt},     {' ', std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(AltKeyOf(c.character), c.key) << c.character;
}

TEST(KeyScans, TheMainKeyboardsRows) {
  struct Case {
    char character;
    std::uint8_t scan;
  };
  // A shifted character gives the scan of the key it is typed on, so '1' and '!' agree. The tab is
  // not found in these rows and gives 0.
  const Case cases[] = {{'1', scan::kKey1}, {'!', scan::kKey1}, {'=', 0x0D},         {'q', scan::kKeyQ},
                        {'}', 0x1B},        {'A', scan::kKeyA}, {'~', 0x29},         {'z', scan::kKeyZ},
                        {'?', scan::kSlash}, {' ', scan::kSpace}, {'|', scan::kBackslash},
                        {'\t', 0}};
  for (const Case& c : cases) EXPECT_EQ(ScanOfCharacter(c.character), c.scan) << c.character;
}

}  // namespace
}  // namespace korv

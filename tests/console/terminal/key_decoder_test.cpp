#include "console/terminal/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.hpp"

namespace korv::terminal {
namespace {

std::vector<Key> DecodeAll(std::string_view bytes, bool escapeWaitOver = true) {
  KeyDecoder decoder;
  decoder.Feed(bytes);
  std::vector<Key> keys;
  while (const auto key = decoder.Next(escapeWaitOver)) keys.push_back(*key);
  return keys;
}

// The scan code of the nth key of a run that starts with first.
constexpr std::uint8_t Nth(std::uint8_t first, int n) { return static_cast<std::uint8_t>(first + n - 1); }

// Whether the decoder holds nothing: a key fed now comes out alone, as itself.
bool HoldsNothing(KeyDecoder& decoder) {
  decoder.Feed("z");
  return decoder.Next(true) == Key{'z', Nth(scan::kKeyZ, 1)} && !decoder.Next(true).has_value();
}

std::string Show(const std::vector<Key>& keys) {
  std::string text;
  for (const Key& key : keys) text += "(" + std::to_string(key.code) + "," + std::to_string(key.scan) + ")";
  return text;
}

struct Case {
  std::string_view bytes;
  Key key;
};

TEST(KeyDecoder, SequencesOfTheCommonTerminalsBecomeThePcKeys) {
  const Case cases[] = {
      // xterm, normal and application cursor keys
      {"\x1b[A", {0, scan::kUp}}, {"\x1b[B", {0, scan::kDown}},
      {"\x1b[C", {0, scan::kRight}}, {"\x1b[D", {0, scan::kLeft}},
      {"\x1bOA", {0, scan::kUp}}, {"\x1bOD", {0, scan::kLeft}},
      {"\x1b[H", {0, scan::kHome}}, {"\x1b[F", {0, scan::kEnd}},
      {"\x1bOH", {0, scan::kHome}}, {"\x1bOF", {0, scan::kEnd}},
      // VT220 editing keys; rxvt's Home and End
      {"\x1b[1~", {0, scan::kHome}}, {"\x1b[2~", {0, scan::kInsert}},
      {"\x1b[3~", {0, scan::kDelete}}, {"\x1b[4~", {0, scan::kEnd}},
      {"\x1b[5~", {0, scan::kPageUp}}, {"\x1b[6~", {0, scan::kPageDown}},
      {"\x1b[7~", {0, scan::kHome}}, {"\x1b[8~", {0, scan::kEnd}},
      // function keys: xterm, VT220/rxvt, Linux console
      {"\x1bOP", {0, scan::kF1}}, {"\x1bOS", {0, Nth(scan::kF1, 4)}},
      {"\x1b[11~", {0, scan::kF1}}, {"\x1b[15~", {0, Nth(scan::kF1, 5)}},
      {"\x1b[17~", {0, Nth(scan::kF1, 6)}}, {"\x1b[21~", {0, scan::kF10}},
      {"\x1b[23~", {0, scan::kF11}}, {"\x1b[24~", {0, scan::kF12}},
      {"\x1b[[A", {0, scan::kF1}}, {"\x1b[[E", {0, Nth(scan::kF1, 5)}},
      // xterm modifiers: 2 Shift, 3 Alt, 5 Ctrl
      {"\x1b[1;5D", {0, scan::kCtrlLeft}}, {"\x1b[1;5C", {0, scan::kCtrlRight}},
      {"\x1b[1;5H", {0, scan::kCtrlHome}}, {"\x1b[1;5F", {0, scan::kCtrlEnd}},
      {"\x1b[5;5~", {0, scan::kCtrlPageUp}}, {"\x1b[6;5~", {0, scan::kCtrlPageDown}},
      {"\x1b[1;2P", {0, scan::kShiftF1}}, {"\x1b[1;5P", {0, scan::kCtrlF1}},
      {"\x1b[1;3P", {0, scan::kAltF1}}, {"\x1b[15;2~", {0, Nth(scan::kShiftF1, 5)}},
      {"\x1b[24;5~", {0, scan::kCtrlF12}}, {"\x1b[23;3~", {0, scan::kAltF11}},
      {"\x1b[1;2A", {0, scan::kUp}}, {"\x1b[1;3D", {0, scan::kAltLeft}},
      {"\x1bO2P", {0, scan::kShiftF1}},
      // rxvt's modified keys
      {"\x1bOd", {0, scan::kCtrlLeft}}, {"\x1bOc", {0, scan::kCtrlRight}},
      {"\x1b[a", {0, scan::kUp}}, {"\x1b[7^", {0, scan::kCtrlHome}},
      {"\x1b[8^", {0, scan::kCtrlEnd}}, {"\x1b[5^", {0, scan::kCtrlPageUp}},
      {"\x1b[11^", {0, scan::kCtrlF1}}, {"\x1b[23$", {0, scan::kShiftF11}},
      {"\x1b[25~", {0, Nth(scan::kShiftF1, 3)}}, {"\x1b[34~", {0, Nth(scan::kShiftF1, 10)}},
      // st in its normal keypad mode: the editing keys as editing commands
      {"\x1b[4h", {0, scan::kInsert}}, {"\x1b[4l", {0, scan::kInsert}},
      {"\x1b[L", {0, scan::kCtrlInsert}}, {"\x1b[P", {0, scan::kDelete}},
      {"\x1b[M", {0, scan::kCtrlDelete}}, {"\x1b[2K", {0, scan::kDelete}},
      {"\x1b[J", {0, scan::kCtrlEnd}}, {"\x1b[K", {0, scan::kEnd}},
      {"\x1b[2J", {0, scan::kHome}},
      // and in the application keypad mode
      {"\x1b[2;5~", {0, scan::kCtrlInsert}}, {"\x1b[3;5~", {0, scan::kCtrlDelete}}, {"\x1b[1;2F", {0, scan::kEnd}},
      // Shift-Tab
      {"\x1b[Z", {0, scan::kTab}},
      // Alt with a key: Esc, then the key
      {"\x1b" "a", {0, scan::kAltA}}, {"\x1bQ", {0, scan::kAltQ}},
      {"\x1bm", {0, scan::kAltM}}, {"\x1b" "1", {0, scan::kAlt1}},
      {"\x1b" "0", {0, scan::kAlt0}}, {"\x1b=", {0, scan::kAltEquals}},
      {"\x1b\x1b[A", {0, scan::kAltUp}},
      // plain bytes
      {"\r", {13, scan::kEnter}}, {"\n", {10, scan::kEnter}},
      {"\x7f", {8, scan::kBackspace}}, {"\x08", {8, scan::kBackspace}},
      {"\t", {9, scan::kTab}}, {"\x03", {3, Nth(scan::kKeyZ, 3)}},
      {"\x15", {21, Nth(scan::kKeyQ, 7)}}, {"\x1c", {28, scan::kBackslash}},
      {"\x1d", {29, scan::kRightBracket}},
      {"\x1e", {30, scan::kKey6}}, {"\x1f", {31, scan::kMinus}}, {std::string_view("\0", 1), {0, scan::kCtrl2}},
      {"a", {'a', scan::kKeyA}}, {"A", {'A', scan::kKeyA}}, {"7", {'7', Nth(scan::kKey1, 7)}}, {" ", {' ', scan::kSpace}},
      {"?", {'?', scan::kSlash}}, {"~", {'~', Nth(scan::kKeyA, 12)}},
      // UTF-8 characters of the PC set
      {"\xC3\xA9", {0x82, 0}}, {"\xE2\x94\x80", {0xC4, 0}}, {"\xC2\xB2", {0xFD, 0}},
  };
  for (const Case& c : cases) {
    const std::vector<Key> keys = DecodeAll(c.bytes);
    ASSERT_EQ(keys.size(), 1u) << Show(keys) << " for " << ::testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(keys[0], c.key) << Show(keys) << " for " << ::testing::PrintToString(std::string(c.bytes));
  }
}

TEST(KeyDecoder, OnTheLinuxConsoleTheModifiersHeldMakeTheCtrlShiftAndAltForms) {
  // The console sends these keys alike with Ctrl or without; the modifiers
  // held come from the console itself.
  struct Held {
    std::string_view bytes;
    int held;
    Key key;
  };
  const Held cases[] = {
      {"\x1b[D", kCtrlModifier, {0, scan::kCtrlLeft}},
      {"\x1b[C", kCtrlModifier, {0, scan::kCtrlRight}},
      {"\x1b[4~", kCtrlModifier, {0, scan::kCtrlEnd}},
      {"\x1b[1~", kCtrlModifier, {0, scan::kCtrlHome}},
      {"\x1b[5~", kCtrlModifier, {0, scan::kCtrlPageUp}},
      {"\x1b[6~", kCtrlModifier, {0, scan::kCtrlPageDown}},
      {"\x1b[D", kCtrlModifier | kShiftModifier, {0, scan::kCtrlLeft}},
      {"\x1b[[A", kCtrlModifier, {0, scan::kCtrlF1}},
      {"\x1b[23~", kShiftModifier, {0, scan::kShiftF11}},  // Shift-F1 sends F11
      {"\x1b[A", kAltModifier, {0, scan::kAltUp}},
      {"\x1bOD", kCtrlModifier, {0, scan::kCtrlLeft}},  // in the application cursor mode
      {"\t", kShiftModifier, {0, scan::kTab}},
      // Shift alone leaves the arrows as they are; Ctrl-M and Ctrl-Enter,
      // Ctrl-H and Ctrl-Backspace send the same and stay what they were
      {"\x1b[D", kShiftModifier, {0, scan::kLeft}},
      {"\r", kCtrlModifier, {13, scan::kEnter}},
      {"\x08", kCtrlModifier, {8, scan::kBackspace}},
      {"3", kCtrlModifier, {'3', Nth(scan::kKey1, 3)}},
      {"\x1b[D", 0, {0, scan::kLeft}},
  };
  for (const Held& c : cases) {
    KeyDecoder decoder;
    decoder.Feed(c.bytes, c.held);
    const auto key = decoder.Next(true);
    ASSERT_TRUE(key.has_value()) << ::testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(*key, c.key) << ::testing::PrintToString(std::string(c.bytes)) << " held " << c.held;
  }
}

TEST(KeyDecoder, UnknownSequencesAndForeignCharactersAreDroppedWhole) {
  const std::string_view dropped[] = {
      "\x1b[99~", "\x1b[1;5X", "\x1b[?1;2c", "\x1b[200~", "\x1bOz", "\x1b[[Z",
      "\xE2\x82\xAC",  // the euro sign
      "\xF0\x9F\x98\x80", "\xFF", "\xC3",
      // commands that only look like st's keys
      "\x1b[3h", "\x1b[1K", "\x1b[3J", "\x1b[2L",
  };
  for (const std::string_view bytes : dropped) {
    KeyDecoder decoder;
    decoder.Feed(bytes);
    decoder.Feed("x");
    const auto key = decoder.Next(true);
    ASSERT_TRUE(key.has_value()) << ::testing::PrintToString(std::string(bytes));
    EXPECT_EQ(*key, (Key{'x', Nth(scan::kKeyZ, 2)})) << ::testing::PrintToString(std::string(bytes));
    EXPECT_TRUE(HoldsNothing(decoder));
  }
}

TEST(KeyDecoder, InvalidUtf8IsNoCharacterAndTheByteThatBreaksItCountsOnItsOwn) {
  struct Bad {
    std::string_view bytes;
    std::string keys;
  };
  const Bad cases[] = {
      {"\xE0\x80\xB1x", "(120,45)"},          // the overlong "1"
      {"\xC0\xB1x", "(120,45)"},               // the two-byte overlong "1"
      {"\xF0\x80\x80\xB1x", "(120,45)"},      // the four-byte overlong "1"
      {"\xED\xA0\x80x", "(120,45)"},          // a surrogate
      {"\xF4\x90\x80\x80x", "(120,45)"},      // past U+10FFFF
      {"\xE2\x94" "1", "(49,2)"},            // cut short by a character
      {"\xE2\x1b[D", "(0,75)"},              // cut short by a key
      {"\x80\xBF" "1", "(49,2)"},             // continuation bytes alone
      {"\x1b[[\xC3\xA9", "(130,0)"},           // a sequence broken off by a character
      {"\xE2\x94\x80", "(196,0)"},            // and a good one stays good
  };
  for (const Bad& c : cases) {
    EXPECT_EQ(Show(DecodeAll(c.bytes)), c.keys) << ::testing::PrintToString(std::string(c.bytes));
  }
}

TEST(KeyDecoder, TheTerminalsCursorStyleAnswerIsTakenOutOfTheKeys) {
  struct Answer {
    std::string_view bytes;
    std::string keys;
    std::optional<int> style;
  };
  const Answer cases[] = {
      {"1\x1bP1$r2 q\x1b\\2", "(49,2)(50,3)", 2},
      {"\x1bP0$r4 q\x1b\\", "", 4},        // the older form of a valid answer
      {"\x1bP0$r\x1b\\x", "(120,45)", std::nullopt},  // no such setting
      {"\x1bPx", "(0,25)(120,45)", std::nullopt},     // Alt-Shift-P, then x
      {"\x1bP", "(0,25)", std::nullopt},              // Alt-Shift-P alone, after the wait
      {"\x1bP1$\x1b[A", "(0,25)(49,2)(36,5)(0,72)", std::nullopt},
  };
  for (const Answer& c : cases) {
    KeyDecoder decoder;
    decoder.Feed(c.bytes);
    std::vector<Key> keys;
    while (const auto key = decoder.Next(true)) keys.push_back(*key);
    EXPECT_EQ(Show(keys), c.keys) << ::testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(decoder.CursorStyle(), c.style) << ::testing::PrintToString(std::string(c.bytes));
    EXPECT_TRUE(HoldsNothing(decoder)) << ::testing::PrintToString(std::string(c.bytes));
  }
  // The device attributes, asked after the style, say that every answer is in.
  KeyDecoder answered;
  answered.Feed("\x1bP1$r2 q\x1b\\");
  EXPECT_FALSE(answered.Next(true).has_value());
  EXPECT_FALSE(answered.DeviceAnswered());
  answered.Feed("\x1b[?64;1;22c3");
  EXPECT_EQ(answered.Next(true), (Key{'3', Nth(scan::kKey1, 3)}));
  EXPECT_TRUE(answered.DeviceAnswered());
  // An answer split across reads is held, however it is cut, and never typed.
  const std::string answer = "\x1bP1$r2 q\x1b\\";
  for (std::size_t cut = 1; cut < answer.size(); ++cut) {
    KeyDecoder decoder;
    decoder.Feed(std::string_view(answer).substr(0, cut));
    EXPECT_TRUE(decoder.HoldsBareEscape()) << "cut at " << cut;
    EXPECT_FALSE(decoder.Next(false).has_value()) << "cut at " << cut;
    decoder.Feed(std::string_view(answer).substr(cut));
    EXPECT_FALSE(decoder.Next(false).has_value()) << "cut at " << cut;
    EXPECT_EQ(decoder.CursorStyle(), 2) << "cut at " << cut;
    EXPECT_TRUE(HoldsNothing(decoder)) << "cut at " << cut;
  }
}

TEST(KeyDecoder, ALoneEscIsTheEscKeyOnlyOnceTheWaitIsOver) {
  KeyDecoder decoder;
  decoder.Feed("\x1b");
  EXPECT_TRUE(decoder.HoldsBareEscape());
  EXPECT_FALSE(decoder.Next(false).has_value());
  EXPECT_EQ(decoder.Next(true), (Key{27, scan::kEsc}));
  EXPECT_TRUE(HoldsNothing(decoder));
}

TEST(KeyDecoder, ASequenceSplitAcrossReadsWaitsForItsFinalByteEvenAfterTheWait) {
  const std::string sequence = "\x1b[1;5D";
  for (std::size_t cut = 2; cut < sequence.size(); ++cut) {
    KeyDecoder decoder;
    decoder.Feed(std::string_view(sequence).substr(0, cut));
    EXPECT_FALSE(decoder.HoldsBareEscape());
    EXPECT_FALSE(decoder.Next(true).has_value()) << "cut at " << cut;
    decoder.Feed(std::string_view(sequence).substr(cut));
    EXPECT_EQ(decoder.Next(true), (Key{0, scan::kCtrlLeft})) << "cut at " << cut;
  }
  // A UTF-8 character split in two likewise.
  KeyDecoder decoder;
  decoder.Feed("\xE2\x94");
  EXPECT_FALSE(decoder.Next(true).has_value());
  decoder.Feed("\x80");
  EXPECT_EQ(decoder.Next(true), (Key{0xC4, 0}));
}

TEST(KeyDecoder, EscEscWaitsLikeABareEscThenGivesTwoEscKeys) {
  KeyDecoder decoder;
  decoder.Feed("\x1b\x1b");
  EXPECT_TRUE(decoder.HoldsBareEscape());
  EXPECT_FALSE(decoder.Next(false).has_value());
  EXPECT_EQ(Show(DecodeAll("\x1b\x1b")), "(27,1)(27,1)");
}

TEST(KeyDecoder, KeysTypedAheadComeOutInOrder) {
  EXPECT_EQ(Show(DecodeAll("12\x1b[D\x7f\x1b[3~\r")),
            "(49,2)(50,3)(0,75)(8,14)(0,83)(13,28)");
}

TEST(KeyDecoder, ASequenceBrokenOffByANewEscStartsAgainThere) {
  EXPECT_EQ(Show(DecodeAll("\x1b[1\x1b[A")), "(0,72)");
}

TEST(KeyDecoder, WithoutUtf8HighBytesAreLatin1Characters) {
  KeyDecoder decoder(false);
  decoder.Feed("\xE9\xA4");
  EXPECT_EQ(decoder.Next(true), (Key{0x82, 0}));  // e acute
  EXPECT_FALSE(decoder.Next(true).has_value());   // the currency sign is not in the set
}

}  // namespace
}  // namespace korv::terminal

/*
 * Pins, byte for byte, the escape sequences that move the cursor, set colours and cursor styles,
 * and start and restore a terminal. Mostly these are tables: a row gives the input and the exact
 * bytes expected, and a loop builds a string and compares it. A TerminalKind chooses the form, so
 * one attribute or style appears under several kinds with different bytes. The parts meet at the
 * two ends of a session: the start saves the Alt-key setting, and the restore joins colours,
 * scroll region, cursor style and that saved setting in a fixed order.
 */
#include "console/terminal/control_sequences.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/terminal_kinds.hpp"

namespace korv::terminal {
namespace {

using korv::testing::Rxvt;
using korv::testing::TrueColour;
using korv::testing::WithoutColours;
using korv::testing::Xterm;

// Stands in for the shared helper of the same name, which is why the call inside is qualified:
// unqualified, it would call itself. The blue background makes the console's default (44) differ
// from the black (40) of ordinary attributes, so a test can tell which one was sent.
TerminalKind LinuxConsole() {
  TerminalKind kind = korv::testing::LinuxConsole();
  kind.consoleColours = 0x17;  // its own default: grey on blue
  return kind;
}

// A parameter equal to 1 is left out where the sequence defaults to it: row 24, column 1 is "24H",
// and forward by 1 is a bare "C". Row 1 is still written when a column follows, as in "1;80H", and
// the scroll region keeps both its numbers.
TEST(ControlSequences, MovesTakeTheirShortestForms) {
  struct Case {
    void (*append)(std::string&);
    std::string bytes;
  };
  const Case cases[] = {
      {[](std::string& out) { AppendCursorTo(out, 1, 1); }, "\x1b[H"},
      {[](std::string& out) { AppendCursorTo(out, 24, 1); }, "\x1b[24H"},
      {[](std::string& out) { AppendCursorTo(out, 1, 80); }, "\x1b[1;80H"},
      {[](std::string& out) { AppendCursorTo(out, 255, 40); }, "\x1b[255;40H"},
      {[](std::string& out) { AppendColumn(out, 12); }, "\x1b[12G"},
      {[](std::string& out) { AppendForward(out, 1); }, "\x1b[C"},
      {[](std::string& out) { AppendForward(out, 4); }, "\x1b[4C"},
      {[](std::string& out) { AppendScrollRegion(out, 1, 24); }, "\x1b[1;24r"},
  };
  for (const Case& c : cases) {
    // Starting from text shows that the functions add to the string and keep what it held.
    std::string out = "before";
    c.append(out);
    EXPECT_EQ(out, "before" + c.bytes);
  }
}

// The low four bits are the foreground, the next three the background, and 0x80 is blink. PC and
// ANSI number colours with red and blue swapped: 0x8C is blink (5), bright PC red 4 (91) and black
// (40); 0x1F has PC blue 1 behind it, which is 44.
TEST(ControlSequences, AWholeAttributeIsAResetThenItsColoursInTheTerminalsForm) {
  struct Case {
    TerminalKind kind;
    int attribute;
    std::string bytes;
  };
  const Case cases[] = {
      {Xterm(), 0x07, "\x1b[0;37;40m"},
      {Xterm(), 0x06, "\x1b[0;33;40m"},   // brown is ANSI yellow
      {Xterm(), 0x0E, "\x1b[0;93;40m"},   // yellow is bright yellow
      {Xterm(), 0x1F, "\x1b[0;97;44m"},
      {Xterm(), 0x8C, "\x1b[0;5;91;40m"},  // blinking
      {Xterm(), 0x0F | kUnderlineBit, "\x1b[0;4;97;40m"},
      {Xterm(), 0x70 | kReverseBit, "\x1b[0;7;30;47m"},
      {LinuxConsole(), 0x0E, "\x1b[0;1;33;40m"},  // bright is bold there
      {LinuxConsole(), 0x4A, "\x1b[0;1;32;41m"},
      // mlterm drops a reset joined to 24-bit colours: it goes alone
      {TrueColour(), 0x06, "\x1b[0m\x1b[38;2;170;85;0;48;2;0;0;0m"},
      {TrueColour(), 0xF9 | kUnderlineBit, "\x1b[0;5;4m\x1b[38;2;85;85;255;48;2;170;170;170m"},
      {WithoutColours(Xterm()), 0x1E, "\x1b[0m"},
      {WithoutColours(Xterm()), 0x8C | kReverseBit, "\x1b[0;5;7m"},
      {WithoutColours(TrueColour()), 0x7F, "\x1b[0m"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendWholeAttribute(out, c.kind, c.attribute);
    EXPECT_EQ(out, c.bytes) << std::hex << c.attribute;
  }
}

// From 0x0F to 0x1E both halves differ, so "93;44" goes out with no reset. Underline and reverse
// have their own off codes, 24 and 27, but a change of blink, or bold going off on the Linux
// console, sends the whole attribute again, background included.
TEST(ControlSequences, AnAttributeChangeSendsOnlyWhatChangedUnlessOnlyAResetDoesIt) {
  struct Case {
    const char* what;
    TerminalKind kind;
    // A was of -1 means the colours set are not known, so there is nothing to compare with and the
    // whole form goes out.
    int was, attribute;
    // When set, the terminal stands in its default colours: 0x07 to 0x06 then goes out whole,
    // though only the foreground differs.
    bool fromDefault;
    std::string bytes;
  };
  const Case cases[] = {
      {"the same", Xterm(), 0x0F, 0x0F, false, ""},
      {"the foreground", Xterm(), 0x0F, 0x0E, false, "\x1b[93m"},
      {"the background", Xterm(), 0x0F, 0x1F, false, "\x1b[44m"},
      {"both", Xterm(), 0x0F, 0x1E, false, "\x1b[93;44m"},
      {"from colours not known", Xterm(), -1, 0x0E, false, "\x1b[0;93;40m"},
      {"blink off: only a reset takes it off", Xterm(), 0x8E, 0x0E, false, "\x1b[0;93;40m"},
      {"blink on", Xterm(), 0x0E, 0x8E, false, "\x1b[0;5;93;40m"},
      {"the cursor's mark on", Xterm(), 0x0F, 0x0F | kUnderlineBit, false, "\x1b[4m"},
      {"a mark off, another on, with a colour", Xterm(), 0x0F | kUnderlineBit, 0x0E | kReverseBit, false,
       "\x1b[24;7;93m"},
      {"24-bit: the marks alone, then the colours", TrueColour(), 0x0F, 0x0E | kUnderlineBit, false,
       "\x1b[4m\x1b[38;2;255;255;85m"},
      {"24-bit: a mark alone", TrueColour(), 0x0F | kReverseBit, 0x0F, false, "\x1b[27m"},
      {"the Linux console, bright to bright", LinuxConsole(), 0x0F, 0x0E, false, "\x1b[1;33m"},
      {"the Linux console, bold off needs a reset", LinuxConsole(), 0x0F, 0x07, false, "\x1b[0;37;40m"},
      {"the Linux console, from its default colours", LinuxConsole(), 0x07, 0x06, true, "\x1b[0;33;40m"},
      {"without colours a colour change is nothing", WithoutColours(Xterm()), 0x0F, 0x1E, false, ""},
      {"without colours the marks still go", WithoutColours(Xterm()), 0x07, 0x07 | kUnderlineBit, false,
       "\x1b[4m"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendAttributeChange(out, c.kind, c.was, c.attribute, c.fromDefault);
    EXPECT_EQ(out, c.bytes) << c.what;
  }
}

// The flag tells whether the console's stored default was changed. If so, a reset alone would give
// the changed colours, so 0x17 is set explicitly (37 on 44) and "CSI 8 ]" stores it as the default
// again.
TEST(ControlSequences, OwnColoursAreAResetOrOnTheLinuxConsoleItsDefaultStoredAgain) {
  std::string out;
  AppendOwnColours(out, Xterm(), true);
  EXPECT_EQ(out, "\x1b[0m");
  out.clear();
  AppendOwnColours(out, LinuxConsole(), false);
  EXPECT_EQ(out, "\x1b[0m") << "its default unchanged: a reset gives it";
  out.clear();
  AppendOwnColours(out, LinuxConsole(), true);
  EXPECT_EQ(out, "\x1b[0;37;44m\x1b[8]");
}

// The scan lines decide: 6-7 exactly is the PC's own cursor, a single line is an underline, 4-7
// and 3-7 are half, and 0-7 is a block. A first line below the last, as in 7-0, also counts as a
// block.
TEST(ControlSequences, CursorShapesBecomeTheTerminalsStyles) {
  struct Case {
    CursorShape shape;
    CursorStyle style;
  };
  const Case cases[] = {
      {{6, 7, false}, CursorStyle::kOwn},  // the PC's own cursor
      {{7, 7, false}, CursorStyle::kUnderline},
      {{6, 6, false}, CursorStyle::kUnderline},
      {{4, 7, false}, CursorStyle::kHalf},
      {{3, 7, false}, CursorStyle::kHalf},
      {{0, 7, false}, CursorStyle::kBlock},
      {{7, 0, false}, CursorStyle::kBlock},  // wrapped round: a whole cell
  };
  for (const Case& c : cases) {
    // The casts print the scan lines as numbers; a byte-sized value would be streamed as a
    // character.
    EXPECT_EQ(StyleOf(c.shape), c.style) << int(c.shape.firstLine) << "-" << int(c.shape.lastLine);
  }
}

// Xterm's form has no half-height cursor, so half and block both send style 1, while the Linux
// console keeps them apart as 4 and 6.
TEST(ControlSequences, CursorStylesInEachTerminalsForm) {
  struct Case {
    TerminalKind kind;
    CursorStyle style;
    // The style number the terminal reported, if it did; the rows use it for kOwn, where 6 comes
    // back as "6 q".
    std::optional<int> told;
    std::string bytes;
  };
  const Case cases[] = {
      {Xterm(), CursorStyle::kUnderline, std::nullopt, "\x1b[3 q"},
      {Xterm(), CursorStyle::kHalf, std::nullopt, "\x1b[1 q"},
      {Xterm(), CursorStyle::kBlock, std::nullopt, "\x1b[1 q"},
      {Xterm(), CursorStyle::kOwn, 6, "\x1b[6 q"},
      {Xterm(), CursorStyle::kOwn, std::nullopt, "\x1b[0 q"},  // not told: its default
      {LinuxConsole(), CursorStyle::kOwn, std::nullopt, "\x1b[?0c"},
      {LinuxConsole(), CursorStyle::kUnderline, std::nullopt, "\x1b[?2c"},
      {LinuxConsole(), CursorStyle::kHalf, std::nullopt, "\x1b[?4c"},
      {LinuxConsole(), CursorStyle::kBlock, std::nullopt, "\x1b[?6c"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendCursorStyle(out, c.kind, c.style, c.told);
    EXPECT_EQ(out, c.bytes);
  }
}

// The order matters: mode 1036 is saved (s) before it is set (h), or the later restore would bring
// back korv's own setting. The device attributes question (CSI c) follows the style question, so
// its answer marks the point where no style answer is still to come.
TEST(ControlSequences, TheStartSetsTheAltKeyAndAsksForTheCursorStyleWhereAsked) {
  struct Case {
    TerminalKind kind;
    bool ask;
    std::string bytes;
  };
  const Case cases[] = {
      {Xterm(), false, "\x1b[?1036s\x1b[?1036h"},
      {Xterm(), true, "\x1b[?1036s\x1b[?1036h\x1bP$q q\x1b\\\x1b[c"},
      {LinuxConsole(), true, ""},  // which asks nothing and has no such setting
  };
  for (const Case& c : cases) {
    std::string out;
    AppendStartBytes(out, c.kind, c.ask);
    EXPECT_EQ(out, c.bytes);
  }
}

// Colours come first because the erase (J) fills from the cursor down with the colours then set.
// The cursor is saved before the region is reset, since that reset sends it to the top left, and
// restored before the erase, so the picture above it stays. The Linux console gets no 1036
// restore, matching its empty start bytes.
TEST(ControlSequences, TheRestoreBytesGiveBackColoursRegionCursorAndTheAltKey) {
  struct Case {
    const char* what;
    TerminalKind kind;
    std::optional<int> told;
    std::string bytes;
  };
  // The region is reset between saving the cursor and restoring it.
  const std::string region = "\x1b" "7\x1b[r\x1b" "8\x1b[J";
  const Case cases[] = {
      {"a terminal that told its style", Xterm(), 5, "\x1b[0m" + region + "\x1b[5 q\x1b[?25h\x1b[?1036r"},
      {"the Linux console: its own colours stored again", LinuxConsole(), std::nullopt,
       "\x1b[0;37;44m\x1b[8]" + region + "\x1b[?0c\x1b[?25h"},
      {"a terminal that did not", Xterm(), std::nullopt, "\x1b[0m" + region + "\x1b[0 q\x1b[?25h\x1b[?1036r"},
      {"a terminal whose cursor korv drew: its own untouched", Rxvt(), std::nullopt,
       "\x1b[0m" + region + "\x1b[?25h\x1b[?1036r"},
  };
  for (const Case& c : cases) EXPECT_EQ(RestoreBytes(c.kind, c.told), c.bytes) << c.what;
}

}  // namespace
}  // namespace korv::terminal

/*
 * Exercises the line editor without a screen: RuleForKey turns a key into a rule, ApplyRule
 * carries it out on a LineBuffer, and the resulting text, cursor, beeps and insert mode are
 * compared with the expected ones. Tables of key sequences are replayed from an empty line by one
 * shared routine, which also checks the buffer's limits after each key. Other tests call the group
 * entry or the rule lookups directly, to check the reported changes and the separate reading of
 * redirected input bytes. StartLine comes before the first key on every buffer used here.
 */
#include "console/line_edit.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "console/keys.hpp"

namespace korv {
namespace {

using Keys = std::vector<Key>;

// The scan code can stay 0 because a key with a nonzero code is looked up by that code. The cast
// keeps bytes above 127 in the range 128 to 255 where char is signed.
Keys Chars(std::string_view text) {
  Keys keys;
  for (const char c : text) keys.push_back(Key{static_cast<std::uint8_t>(c), 0});
  return keys;
}
// Control codes are the low five bits of the character: 'K' (0x4B) gives 11, ']' (0x5D) gives 29
// and '\\' (0x5C) gives 28.
Keys Ctrl(char letter) { return {Key{static_cast<std::uint8_t>(letter & 0x1F), 0}}; }
// Code 0 marks an extended key, which is then told from the others by its scan code.
Keys Ext(std::uint8_t scanCode) { return {Key{0, scanCode}}; }
// For keys that have both numbers. Code(8, scan::kBackspace) and Ctrl('H') share code 8 and are
// expected to edit alike.
Keys Code(std::uint8_t code, std::uint8_t scanCode = 0) { return {Key{code, scanCode}}; }
// The parts are joined in the order given. Since the helpers all return Keys, a single key and a
// typed text can be mixed freely.
Keys Seq(std::initializer_list<Keys> parts) {
  Keys all;
  for (const Keys& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The state after the last key, except that beeps adds up over the whole sequence and accepted
// stays true once it has been set.
struct Edited {
  std::string text;
  int cursor = 0;
  int beeps = 0;
  bool insertMode = false;
  bool accepted = false;
};

// Applies the keys one at a time, as they come when none is typed ahead.
Edited Edit(const Keys& keys) {
  LineBuffer line;
  StartLine(line);
  Edited edited;
  // The loop does not stop at an accepting key. Enter therefore has to be the last key of a
  // sequence if the text is to be the one that was accepted.
  for (const Key key : keys) {
    const EditOutcome outcome = ApplyRule(line, RuleForKey(key), key.code);
    // Checked after every key, so a broken limit shows up even if a later key would repair it. The
    // cursor may equal the length, which is the place just past the last character.
    EXPECT_LE(line.length, kLineCapacity);
    EXPECT_GE(line.cursor, 0);
    EXPECT_LE(line.cursor, line.length);
    // On a full line of 255 this reads index 255, so the array needs one element more than the
    // line's capacity.
    EXPECT_EQ(line.text[static_cast<std::size_t>(line.length)], 0) << "the text stays terminated";
    if (outcome.beep) ++edited.beeps;
    if (outcome.accepted) edited.accepted = true;
  }
  // Copied, because the view refers to the local buffer, which is gone once the function returns.
  edited.text = std::string(line.View());
  edited.cursor = line.cursor;
  edited.insertMode = line.insertMode;
  return edited;
}

// A case that gives no beep count expects silence, because beeps defaults to 0 and is compared for
// each case.
struct EditCase {
  const char* name;
  Keys keys;
  std::string text;
  int cursor;
  int beeps = 0;
};

// The checks do not stop at a failure, so one run reports every wrong case of a table, each by its
// name.
void ExpectCases(const std::vector<EditCase>& cases) {
  for (const EditCase& c : cases) {
    const Edited edited = Edit(c.keys);
    EXPECT_EQ(edited.text, c.text) << c.name;
    EXPECT_EQ(edited.cursor, c.cursor) << c.name;
    EXPECT_EQ(edited.beeps, c.beeps) << c.name;
  }
}

TEST(LineEdit, CursorMovesStayWithinTheText) {
  // Left and right are not mirror images. Left stops at 0, but right at the end of the text enters
  // a blank and lengthens the line: "ab" with the cursor at 2 becomes "ab " with the cursor at 3.
  ExpectCases({
      {"left moves one back", Seq({Chars("abc"), Ext(scan::kLeft)}), "abc", 2},
      {"ctrl-] is left", Seq({Chars("abc"), Ctrl(']')}), "abc", 2},
      {"left at the start does nothing", Seq({Chars("ab"), Ext(scan::kHome), Ext(scan::kLeft)}),
       "ab", 0},
      {"left on an empty line does nothing", Ext(scan::kLeft), "", 0},
      {"right inside the text moves", Seq({Chars("abc"), Ext(scan::kHome), Ext(scan::kRight)}),
       "abc", 1},
      {"right at the end enters a blank", Seq({Chars("ab"), Ext(scan::kRight)}), "ab ", 3},
      {"ctrl-backslash is right", Seq({Chars("ab"), Ctrl('\\')}), "ab ", 3},
      {"right on an empty line enters a blank", Ext(scan::kRight), " ", 1},
      {"home goes to the start", Seq({Chars("abcd"), Ext(scan::kHome)}), "abcd", 0},
      {"ctrl-k is home", Seq({Chars("abcd"), Ctrl('K')}), "abcd", 0},
      {"end goes to the end", Seq({Chars("abcd"), Ext(scan::kHome), Ext(scan::kEnd)}), "abcd", 4},
      {"ctrl-n is end", Seq({Chars("abcd"), Ctrl('K'), Ctrl('N')}), "abcd", 4},
  });
}

TEST(LineEdit, ErasingKeysRemoveTheRightCharacters) {
  // Backspace at cursor 0 takes the character under the cursor, as Del does, so "abc" becomes
  // "bc". Elsewhere it takes the one to the left: with the cursor at 2, "abc" loses its b and the
  // cursor goes to 1. Erasing to the end leaves the cursor where it is.
  ExpectCases({
      {"backspace deletes left of the cursor",
       Seq({Chars("abc"), Ext(scan::kLeft), Code(8, scan::kBackspace)}), "ac", 1},
      {"ctrl-h is backspace", Seq({Chars("abc"), Ctrl('H')}), "ab", 2},
      {"backspace at the start deletes the first character",
       Seq({Chars("abc"), Ext(scan::kHome), Ctrl('H')}), "bc", 0},
      {"backspace on an empty line does nothing", Ctrl('H'), "", 0},
      {"del deletes under the cursor", Seq({Chars("abc"), Ext(scan::kHome), Ext(scan::kDelete)}),
       "bc", 0},
      {"del at the end does nothing", Seq({Chars("abc"), Ext(scan::kDelete)}), "abc", 3},
      {"ctrl-end erases to the end",
       Seq({Chars("abcd"), Ctrl('K'), Ext(scan::kRight), Ext(scan::kCtrlEnd)}), "a", 1},
      {"ctrl-e erases to the end",
       Seq({Chars("abcd"), Ext(scan::kLeft), Ext(scan::kLeft), Ctrl('E')}), "ab", 2},
      {"ctrl-e at the end does nothing", Seq({Chars("ab"), Ctrl('E')}), "ab", 2},
      {"esc erases everything", Seq({Chars("abcd"), Ext(scan::kLeft), Code(27, scan::kEsc)}), "",
       0},
      {"ctrl-u erases everything", Seq({Chars("abcd"), Ctrl('U')}), "", 0},
  });
}

TEST(LineEdit, OverwriteReplacesAndInsertPushesRight) {
  // In "backspace keeps insert mode", right switches the mode off and the second Ctrl-R switches
  // it on again at cursor 1. Backspace then leaves "bc" with the cursor at 0, and X gives "Xbc";
  // had the mode been lost, the result would be "Xc". Control letters without an editing task are
  // entered as their codes, here 1, 4, 15 and 26.
  ExpectCases({
      {"overwrite replaces under the cursor", Seq({Chars("abcd"), Ctrl('K'), Chars("XY")}), "XYcd",
       2},
      {"overwrite extends at the end", Seq({Chars("abcd"), Ext(scan::kLeft), Chars("XYZ")}),
       "abcXYZ", 6},
      {"ins then typing inserts", Seq({Chars("abcd"), Ctrl('K'), Ext(scan::kInsert), Chars("XY")}),
       "XYabcd", 2},
      {"ctrl-r is ins", Seq({Chars("abcd"), Ext(scan::kLeft), Ctrl('R'), Chars("X")}), "abcXd", 4},
      {"ins twice is overwrite again",
       Seq({Chars("ab"), Ctrl('K'), Ctrl('R'), Ctrl('R'), Chars("X")}), "Xb", 1},
      {"home ends insert mode", Seq({Chars("ab"), Ctrl('R'), Ext(scan::kHome), Chars("X")}), "Xb",
       1},
      {"backspace keeps insert mode",
       Seq({Chars("abc"), Ctrl('K'), Ctrl('R'), Ext(scan::kRight), Ctrl('R'), Ctrl('H'),
            Chars("X")}),
       "Xbc", 1},
      {"control letters are characters", Seq({Ctrl('A'), Ctrl('D'), Ctrl('O'), Ctrl('Z')}),
       "\x01\x04\x0f\x1a", 4},
      {"253 is ignored", Seq({Chars("a"), Code(253), Chars("b")}), "ab", 2},
      {"254 and 255 are characters", Seq({Code(254), Code(255)}), "\xfe\xff", 2},
  });
}

TEST(LineEdit, InsertModeIsSwitchedOffOnlyByTheKeysMarkedOff) {
  // insertAfter is the mode expected after the key, which is pressed while insert mode is on.
  struct ModeCase {
    const char* name;
    Keys key;
    bool insertAfter;
  };
  // Keys that move the cursor, erase to the end or erase everything switch the mode off, while
  // backspace and Del keep it. A beep has no bearing on the mode: up beeps and leaves it on.
  const std::vector<ModeCase> cases = {
      {"enter", Code(13, scan::kEnter), false},
      {"left", Ext(scan::kLeft), false},
      {"right", Ext(scan::kRight), false},
      {"home", Ext(scan::kHome), false},
      {"end", Ext(scan::kEnd), false},
      {"ctrl-left", Ext(scan::kCtrlLeft), false},
      {"ctrl-right", Ext(scan::kCtrlRight), false},
      {"ctrl-end", Ext(scan::kCtrlEnd), false},
      {"esc", Code(27, scan::kEsc), false},
      {"ctrl-j", Ctrl('J'), false},
      {"ctrl-enter", Code(10, scan::kEnter), false},
      {"ctrl-b", Ctrl('B'), false},
      {"character", Chars("x"), true},
      {"backspace", Code(8, scan::kBackspace), true},
      {"del", Ext(scan::kDelete), true},
      {"tab", Code(9, scan::kTab), true},
      {"ctrl-t", Ctrl('T'), true},
      {"f1", Ext(scan::kF1), true},
      {"up (beeps)", Ext(scan::kUp), true},
      {"alt-[ (silent)", Ext(0x1A), true},
      {"ins toggles off", Ext(scan::kInsert), false},
  };
  // Two lefts put the cursor at 2 of "abcd", so a move has room on both sides. Ctrl-R has to
  // follow them, because left itself would switch insert mode off again.
  for (const ModeCase& c : cases) {
    const Edited edited =
        Edit(Seq({Chars("abcd"), Ext(scan::kLeft), Ext(scan::kLeft), Ctrl('R'), c.key}));
    EXPECT_EQ(edited.insertMode, c.insertAfter) << c.name;
  }
}

TEST(LineEdit, WordMovesStopAtTheFirstCharacterOfAWord) {
  // Words are letters and digits; "," "-" "." and blanks separate them.
  const Keys text = Chars("ab1, cd-E9  .x");
  // Starts with the cursor at 14, just past the typed text, and presses Ctrl-left the given number
  // of times.
  auto left = [&](int times) {
    Keys keys = Seq({text});
    for (int i = 0; i < times; ++i) keys.push_back(Key{0, scan::kCtrlLeft});
    return keys;
  };
  // Ctrl-K first takes the cursor back to 0; without it the word moves would start at the end and
  // have nowhere to go.
  auto right = [&](int times) {
    Keys keys = Seq({text, Ctrl('K')});
    for (int i = 0; i < times; ++i) keys.push_back(Key{6, 0});  // Ctrl-F
    return keys;
  };
  const std::string typed = "ab1, cd-E9  .x";
  // The words of the text start at 0, 5, 8 and 13, and its length is 14. From the end, left visits
  // 13, 8, 5 and 0; from the start, right visits 5, 8 and 13 and then stops at 14, as no further
  // word follows. From inside a word, at 9, left goes to that word's own start at 8.
  ExpectCases({
      {"word left from the end", left(1), typed, 13},
      {"word left twice", left(2), typed, 8},
      {"word left three times", left(3), typed, 5},
      {"word left to the start", left(4), typed, 0},
      {"word left at the start stays", left(5), typed, 0},
      {"ctrl-b from inside a word",
       Seq({text, Ctrl('K'), Ctrl('F'), Ctrl('F'), Ext(scan::kRight), Ctrl('B')}), typed, 8},
      {"word right once", right(1), typed, 5},
      {"word right twice", right(2), typed, 8},
      {"word right three times", right(3), typed, 13},
      {"word right to the end", right(4), typed, 14},
      {"ctrl-right is word right", Seq({text, Ctrl('K'), Ext(scan::kCtrlRight)}), typed, 5},
      {"word moves on an empty line", Seq({Ctrl('B'), Ctrl('F')}), "", 0},
      {"only separators: left goes to the start", Seq({Chars(" ,. "), Ctrl('B')}), " ,. ", 0},
      {"only separators: right goes to the end", Seq({Chars(" ,. "), Ctrl('K'), Ctrl('F')}), " ,. ",
       4},
  });
}

TEST(LineEdit, TabEntersBlanksUpToTheNextMultipleOfEight) {
  // The number of blanks is 8 minus the cursor modulo 8: 5 from cursor 3, 1 from 7, and a full 8
  // from 8. The cursor counts from the start of the text. In overwrite mode the blanks replace
  // what they cover, so a tab at 1 in a line of ten characters wipes seven of them and leaves
  // "ij".
  ExpectCases({
      {"from 0: eight blanks", Ctrl('I'), std::string(8, ' '), 8},
      {"from 3: five blanks", Seq({Chars("abc"), Code(9, scan::kTab)}), "abc     ", 8},
      {"from 7: one blank", Seq({Chars("abcdefg"), Ctrl('I')}), "abcdefg ", 8},
      {"from 8: eight blanks", Seq({Chars("abcdefgh"), Ctrl('I')}), "abcdefgh        ", 16},
      {"tab overwrites in overwrite mode",
       Seq({Chars("abcdefghij"), Ctrl('K'), Chars("x"), Ctrl('I')}), "x       ij", 8},
      {"tab inserts in insert mode",
       Seq({Chars("abc"), Ctrl('K'), Ext(scan::kRight), Ctrl('R'), Ctrl('I')}), "a       bc", 8},
  });
}

TEST(LineEdit, TheLineNeverPassesTwoHundredFiftyFiveCharacters) {
  const Keys full = Chars(std::string(255, 'a'));
  // 247 is one short of a tab stop and eight short of a full line, so it suits both tab cases at
  // the limit.
  const Keys almost = Chars(std::string(247, 'a'));
  // What counts is the length after the entry. At 248 a tab needs eight blanks, and 256 is too
  // many, so none is entered; inserting eight before 247 characters gives exactly 255 and is
  // accepted. Overwriting inside a full line adds no length and stays silent. "bc" on a full line
  // beeps twice because the keys are applied one by one.
  ExpectCases({
      {"one more character beeps", Seq({full, Chars("b")}), std::string(255, 'a'), 255, 1},
      {"enter then accepts the 255", Seq({full, Chars("bc"), Code(13)}), std::string(255, 'a'), 255,
       2},
      {"overwriting inside a full line is allowed", Seq({full, Ctrl('K'), Chars("b")}),
       "b" + std::string(254, 'a'), 1},
      {"inserting into a full line beeps", Seq({full, Ctrl('K'), Ctrl('R'), Chars("b")}),
       std::string(255, 'a'), 0, 1},
      {"right at the end of a full line beeps", Seq({full, Ext(scan::kRight)}),
       std::string(255, 'a'), 255, 1},
      {"a tab that would pass the limit is refused whole", Seq({almost, Chars("a"), Ctrl('I')}),
       std::string(248, 'a'), 248, 1},
      {"a tab from 247 enters one blank", Seq({almost, Ctrl('I')}), std::string(247, 'a') + " ",
       248},
      {"a tab that fills the line to 255 in insert mode",
       Seq({Chars(std::string(247, 'a')), Ctrl('K'), Ctrl('R'), Ctrl('I')}),
       std::string(8, ' ') + std::string(247, 'a'), 8},
      {"overwriting the last characters does not lengthen",
       Seq({full, Ext(scan::kLeft), Ext(scan::kLeft), Chars("xy")}), std::string(253, 'a') + "xy",
       255},
  });
}

TEST(LineEdit, AGroupThatWouldPassTheLimitIsRefusedWhole) {
  LineBuffer line;
  StartLine(line);
  const std::string start(250, 'a');
  // Calls the group entry directly, since the shared routine applies one key at a time and so
  // cannot enter several typed characters together.
  EditOutcome outcome =
      EnterCharacters(line, reinterpret_cast<const std::uint8_t*>(start.data()), 250);
  ASSERT_EQ(line.length, 250);
  EXPECT_EQ(outcome.firstChanged, 0);

  const std::string group = "0123456789ABCDEF";
  // 250 + 16 = 266 passes 255, so not even the five characters that would fit are entered, and the
  // cursor stays at 250.
  outcome = EnterCharacters(line, reinterpret_cast<const std::uint8_t*>(group.data()), 16);
  EXPECT_TRUE(outcome.beep);
  EXPECT_EQ(outcome.firstChanged, kNothingChanged);
  EXPECT_EQ(line.View(), start);
  EXPECT_EQ(line.cursor, 250);

  // 250 + 5 = 255 fills the line exactly, which is still allowed. The first change is at 250,
  // where the group begins.
  outcome = EnterCharacters(line, reinterpret_cast<const std::uint8_t*>(group.data()), 5);
  EXPECT_FALSE(outcome.beep);
  EXPECT_EQ(outcome.firstChanged, 250);
  EXPECT_EQ(line.View(), start + "01234");
}

TEST(LineEdit, EachOutcomeNamesTheFirstChangedPositionAndTheOldLength) {
  LineBuffer line;
  StartLine(line);
  for (const Key key : Chars("abcdef")) ApplyRule(line, RuleForKey(key), key.code);
  ApplyRule(line, RuleForKey(Key{0, scan::kLeft}), 0);
  ApplyRule(line, RuleForKey(Key{0, scan::kLeft}), 0);

  // The cursor stands at 4, so the d at index 3 goes and "abcef" remains. The first change is
  // reported where the text now differs, and the old length is the 6 from before the deletion.
  EditOutcome outcome = ApplyRule(line, RuleForKey(Key{8, scan::kBackspace}), 8);
  EXPECT_EQ(outcome.firstChanged, 3);
  EXPECT_EQ(outcome.oldLength, 6);
  outcome = ApplyRule(line, RuleForKey(Key{0, scan::kLeft}), 0);
  EXPECT_EQ(outcome.firstChanged, kNothingChanged) << "a move changes no character";
  // After the left above, the cursor is at 2. Erasing from there takes the length from 5 to 2, and
  // the reported old length still tells that three characters were lost.
  outcome = ApplyRule(line, RuleForKey(Key{5, 0}), 5);  // Ctrl-E
  EXPECT_EQ(outcome.firstChanged, 2);
  EXPECT_EQ(outcome.oldLength, 5);
  EXPECT_EQ(line.View(), "ab");
}

TEST(LineEdit, BeepRowKeysBeepAndChangeNothing) {
  // Shift-tab has the scan code of Tab but code 0, so it is an extended key and beeps, while Tab
  // with code 9 enters blanks.
  const std::vector<std::pair<const char*, Keys>> beeping = {
      {"up", Ext(scan::kUp)},
      {"down", Ext(scan::kDown)},
      {"ctrl-home", Ext(scan::kCtrlHome)},
      {"ctrl-l", Ctrl('L')},
      {"ctrl-g", Ctrl('G')},
      {"ctrl-^", Code(30)},
      {"ctrl-_", Code(31)},
      {"ctrl-pgdn", Ext(scan::kCtrlPageDown)},
      {"alt-q", Ext(scan::kAltQ)},
      {"alt-p", Ext(scan::kAltP)},
      {"alt-a", Ext(scan::kAltA)},
      {"alt-l", Ext(scan::kAltL)},
      {"alt-z", Ext(scan::kAltZ)},
      {"alt-m", Ext(scan::kAltM)},
      {"pgup", Ext(scan::kPageUp)},
      {"pgdn", Ext(scan::kPageDown)},
      {"shift-tab", Ext(scan::kTab)},
      {"shift-f1", Ext(scan::kShiftF1)},
      {"ctrl-f1", Ext(scan::kCtrlF1)},
      {"alt-f10", Ext(scan::kAltF10)},
      {"shift-f11", Ext(scan::kShiftF11)},
      {"alt-f12", Ext(scan::kAltF12)},
      {"alt-1", Ext(scan::kAlt1)},
      {"alt-0", Ext(scan::kAlt0)},
      {"ctrl-pgup", Ext(scan::kCtrlPageUp)},
      {"ctrl-prtsc", Ext(scan::kCtrlPrintScreen)},
      {"ctrl-2", Ext(scan::kCtrl2)},
  };
  // The cursor is put between the two characters with insert mode on, so a key that moved, edited
  // or changed the mode would be noticed.
  for (const auto& [name, key] : beeping) {
    const Edited edited = Edit(Seq({Chars("ab"), Ext(scan::kLeft), Ctrl('R'), key}));
    EXPECT_EQ(edited.beeps, 1) << name;
    EXPECT_EQ(edited.text, "ab") << name;
    EXPECT_EQ(edited.cursor, 1) << name;
    EXPECT_TRUE(edited.insertMode) << name << " keeps insert mode";
  }
}

TEST(LineEdit, FunctionKeysAndTheRestAreSilent) {
  // The function keys listed here are silent, but with Shift, Ctrl or Alt the ones in the table
  // above beep. The two groups need separate rules even though both leave the text alone.
  const std::vector<std::pair<const char*, Keys>> silent = {
      {"f1", Ext(scan::kF1)},
      {"f10", Ext(scan::kF10)},
      {"f11", Ext(scan::kF11)},
      {"f12", Ext(scan::kF12)},
      {"alt-[", Ext(0x1A)},
      {"alt-,", Ext(0x33)},
      {"alt-minus", Ext(scan::kAltMinus)},
      {"alt-=", Ext(scan::kAltEquals)},
      {"keypad 5", Ext(0x4C)},
      {"253", Code(253)},
  };
  for (const auto& [name, key] : silent) {
    const Edited edited = Edit(Seq({Chars("ab"), key}));
    EXPECT_EQ(edited.beeps, 0) << name;
    EXPECT_EQ(edited.text, "ab") << name;
    EXPECT_EQ(edited.cursor, 2) << name;
  }
}

TEST(LineEdit, EnterAcceptsTheWholeTextWhereverTheCursorIs) {
  // The cursor is at 1 when Enter comes; the text is not cut there.
  const Edited edited =
      Edit(Seq({Chars("12345"), Ext(scan::kHome), Ext(scan::kRight), Code(13, scan::kEnter)}));
  EXPECT_TRUE(edited.accepted);
  EXPECT_EQ(edited.text, "12345");
}

TEST(LineEdit, KeysAreReadByCodeAndExtendedKeysByScanCode) {
  // Code 0 with scan code 0 is the exception among keys of code 0: it is a break and not an
  // extended key.
  EXPECT_EQ(RuleForKey(Key{0, 0}).action, EditAction::kBreak) << "ctrl-break";
  EXPECT_EQ(RuleForKey(Key{3, 0x2E}).action, EditAction::kBreak) << "ctrl-c";
  EXPECT_EQ(RuleForKey(Key{13, scan::kEnter}).action, EditAction::kAccept);
  EXPECT_EQ(RuleForKey(Key{13, 0x32}).action, EditAction::kAccept) << "ctrl-m";
  EXPECT_EQ(RuleForKey(Key{20, 0x14}).action, EditAction::kToggleLabels) << "ctrl-t";
  EXPECT_EQ(RuleForKey(Key{0, scan::kInsert}).mode, ModeChange::kToggled);
  // An extended key's scan code is not read as a character and vice versa.
  EXPECT_EQ(RuleForKey(Key{0, scan::kEnter}).action, EditAction::kNothing) << "alt-enter";
  // 'K' is 0x4B and 'H' is 0x48, the PC scan codes of left and up. A lookup that mixed codes with
  // scan codes would take these letters for cursor keys.
  EXPECT_EQ(RuleForKey(Key{'K', 0x25}).action, EditAction::kEnterCharacter);
  EXPECT_EQ(RuleForKey(Key{'H', 0x23}).action, EditAction::kEnterCharacter);
}

TEST(LineEdit, InputBytesActAsTheKeysOfTheirCodes) {
  EXPECT_EQ(RuleForInputByte('\r').action, EditAction::kAccept);
  // The whole rule is compared, because the same code typed as Ctrl-J does switch insert mode off.
  // Ignoring the byte lets a carriage return and line feed pair end just one line.
  EXPECT_EQ(RuleForInputByte('\n'), (KeyRule{EditAction::kNothing, ModeChange::kKept}))
      << "line feed is ignored";
  EXPECT_EQ(RuleForInputByte(3).action, EditAction::kBreak);
  EXPECT_EQ(RuleForInputByte(8).action, EditAction::kBackspace);
  EXPECT_EQ(RuleForInputByte(27).action, EditAction::kEraseAll);
  // In redirected input a byte stands alone with no scan code beside it, so 0 can only be data.
  // Byte 253 is likewise entered here, though the key with that code is ignored.
  EXPECT_EQ(RuleForInputByte(0).action, EditAction::kEnterCharacter) << "not the extended-key mark";
  EXPECT_EQ(RuleForInputByte(253).action, EditAction::kEnterCharacter);
  EXPECT_EQ(RuleForInputByte(12).action, EditAction::kBeep);
}

}  // namespace
}  // namespace korv

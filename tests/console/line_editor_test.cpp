/*
 * Drives the line editor through ReadLine on an in-memory console and checks the accepted text,
 * the cells on the screen, the cursor and the beeps. Keys are queued in a scripted keyboard or
 * bytes are given as redirected input before a line is asked for; the editor then takes them until
 * Enter, a carriage return, the break or the end of input. How many keys count as waiting decides
 * whether characters are entered in groups or singly, so many tests set that limit first. The last
 * test feeds random keys and checks the limits of the buffer and the text shown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/keys.hpp"
#include "console/display.hpp"
#include "runtime/faults.hpp"
#include "support/memory_system.hpp"
#include "support/row_text.hpp"
#include "support/scripted_keyboard.hpp"

namespace korv {
namespace {

using testing::MemorySystem;
using testing::ScriptedKeyboard;

// A keyboard that notes the cursor each time the editor reads a key.
class WatchingKeyboard : public ScriptedKeyboard {
 public:
  // Keeps only a reference, so the display must outlive the keyboard.
  explicit WatchingKeyboard(Display& display) : display_(display) {}
  Key ReadKey() override {
    // The cursor is noted before the key is handed over, so an entry shows what the earlier keys
    // left behind, not the effect of the key being read.
    cursorsAtRead.push_back(display_.Cursor());
    return ScriptedKeyboard::ReadKey();
  }
  std::vector<CursorState> cursorsAtRead;

 private:
  Display& display_;
};

// One console with its display, keyboard and system, started and cleared, so that a prompt begins
// at row 1, column 1 unless PutCursor moves it.
struct Screen {
  explicit Screen(DisplayMode mode = {}, std::string input = {}, bool inputIsConsole = true,
                  bool outputIsConsole = true)
      : display(mode),
        keyboard(display),
        system(std::move(input), inputIsConsole, outputIsConsole) {
    StartConsole(console);
    ClearScreen(console);
  }
  // The prompt, then one line read; returns the accepted text.
  std::string Ask(std::string_view prompt) {
    WriteItem(console, prompt);
    ReadLine(console);
    // Copied into a string because console.line is filled anew by the next ReadLine, which would
    // change the text under a view.
    return std::string(console.line.View());
  }
  int Beeps() const {
    // Counts the bells in everything written since the screen was made, so the number adds up over
    // several lines.
    return static_cast<int>(std::count(system.output.begin(), system.output.end(), '\a'));
  }
  void PutCursor(int row, int column) {
    // Sets only the console's output position; the display's own cursor is left as it is. The
    // values are narrowed to one byte, so they must stay below 256.
    console.state.cursorRow = static_cast<std::uint8_t>(row);
    console.state.cursorColumn = static_cast<std::uint8_t>(column);
  }

  // The order of these members matters: they are initialised as declared, the keyboard refers to
  // the display, and the console is put together from the three before it.
  Display display;
  WatchingKeyboard keyboard;
  MemorySystem system;
  Console console{display, keyboard, system};
};

// Keeps the low five bits, as the control characters are defined: 'T' is 0x54 and gives 0x14, and
// 't' gives the same.
Key Ctrl(char letter) { return Key{static_cast<std::uint8_t>(letter & 0x1F), 0}; }
// Character 0 marks a key without a character; the scan code alone then tells which key it is. A
// scan code of 0 would make it the break instead.
Key Extended(std::uint8_t scanCode) { return Key{0, scanCode}; }
constexpr Key kEnter{13, scan::kEnter};

TEST(LineEditorScreen, TypedTextFollowsThePromptAndEnterLeavesTheCursorAtItsEnd) {
  Screen screen;
  screen.keyboard.Type("123");
  // Home puts the cursor index back to 0 before Enter. The prompt takes columns 1 to 9 and the
  // text 10 to 12, so an expected column of 13 tells the end of the text from the index, which
  // would give 10.
  screen.keyboard.PressExtended(scan::kHome);
  screen.keyboard.Press(kEnter);
  EXPECT_EQ(screen.Ask("Piles: ? "), "123");
  EXPECT_EQ(RowText(screen.display, 1), "Piles: ? 123");
  EXPECT_EQ(screen.console.state.cursorRow, 1);
  EXPECT_EQ(screen.console.state.cursorColumn, 13)
      << "at the end of the text, not at the cursor index";
  EXPECT_EQ(screen.display.Cursor().column, 13);
  EXPECT_TRUE(screen.display.Cursor().shape.hidden);
}

TEST(LineEditorScreen, RedrawShowsEachEditAndBlanksAShortenedTail) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::string row;
  };
  // Every case starts from "abcdef" with the cursor behind the "f". In the last one two steps left
  // put it between "d" and "e", so the backspace removes the "d".
  const std::vector<Case> cases = {
      {"del shifts the rest left", {Extended(scan::kHome), Extended(scan::kDelete)}, "? bcdef"},
      {"insert shifts the rest right",
       {Extended(scan::kHome), Extended(scan::kInsert), Key{'X', 0}},
       "? Xabcdef"},
      {"erase to end blanks the tail",
       {Extended(scan::kHome), Extended(scan::kRight), Ctrl('E')},
       "? a"},
      {"esc blanks everything", {Key{27, scan::kEsc}}, "?"},
      {"esc then new text", {Key{27, scan::kEsc}, Key{'z', 0}}, "? z"},
      {"backspace in the middle",
       {Extended(scan::kLeft), Extended(scan::kLeft), Key{8, scan::kBackspace}},
       "? abcef"},
  };
  for (const Case& c : cases) {
    Screen screen;
    SetColor(screen.console, 14, 1);
    // With no keys reported as waiting, the keys are handled one at a time instead of being
    // gathered into groups.
    screen.keyboard.waitingLimit = 0;
    screen.keyboard.Type("abcdef");
    for (const Key key : c.keys) screen.keyboard.Press(key);
    screen.keyboard.Press(kEnter);
    screen.Ask("? ");
    EXPECT_EQ(RowText(screen.display, 1), c.row) << c.name;
    // 0x1E is colour 14 on background 1 (1 * 16 + 14). Column 8 held the "f" of "? abcdef", so in
    // the shortened lines this is a blanked cell, which must keep the colours too.
    EXPECT_EQ(screen.display.At(1, 8).attribute, 0x1E)
        << c.name << ": drawn and blanked in the current colours";
  }
}

TEST(LineEditorScreen, ALongLineContinuesOnTheNextRowAndLeftCrossesBack) {
  Screen screen;
  screen.keyboard.waitingLimit = 0;
  screen.keyboard.Type("abcdefghijklmnopqrst");  // 20 characters from column 71
  screen.keyboard.PressExtended(scan::kHome);
  for (int i = 0; i < 10; ++i) screen.keyboard.PressExtended(scan::kRight);
  screen.keyboard.PressExtended(scan::kLeft);
  screen.keyboard.Type("X");
  screen.keyboard.Press(kEnter);
  // The "X" replaces the "j" at index 9, since insert mode is off.
  EXPECT_EQ(screen.Ask(std::string(70, '.')), "abcdefghiXklmnopqrst");
  EXPECT_EQ(RowText(screen.display, 1), std::string(70, '.') + "abcdefghiX");
  EXPECT_EQ(RowText(screen.display, 2), "klmnopqrst");

  // The cursor as each key was read: index 10 is column 1 of row 2, and one
  // left from there is the last column of row 1.
  const std::vector<CursorState>& at = screen.keyboard.cursorsAtRead;
  // The 34 reads are 20 letters, Home, ten times Right, Left, "X" and Enter. Entry 20 is the read
  // of Home, 21 the first Right, 31 the Left and 32 the "X".
  ASSERT_EQ(at.size(), 34u);
  EXPECT_EQ(at[20].row, 2);
  EXPECT_EQ(at[20].column, 11) << "after the typing";
  EXPECT_EQ(at[21].row, 1);
  EXPECT_EQ(at[21].column, 71) << "home is the start of the text";
  EXPECT_EQ(at[31].row, 2);
  EXPECT_EQ(at[31].column, 1);
  EXPECT_EQ(at[32].row, 1);
  EXPECT_EQ(at[32].column, 80);
}

TEST(LineEditorScreen, TheTextAreaScrollsWhenTheLineGrowsPastItsLastRow) {
  Screen screen;
  // The flag and the drawing are set up by hand here, because no Ctrl-T is typed in this test.
  screen.console.labelsShown = true;
  DrawBottomRow(screen.console);
  screen.PutCursor(24, 1);
  WriteItem(screen.console, "top");
  screen.PutCursor(1, 1);
  WriteItem(screen.console, "first");
  screen.PutCursor(24, 4);
  screen.keyboard.Type(std::string(80, 'a') + "bbbbb");
  screen.keyboard.PressExtended(scan::kHome);
  screen.keyboard.Type("X");
  screen.keyboard.Press(kEnter);
  EXPECT_EQ(screen.Ask("? "), "X" + std::string(79, 'a') + "bbbbb");

  EXPECT_EQ(RowText(screen.display, 1), "") << "the first row scrolled away";
  // "top" and the prompt take five columns of row 24, which leaves 75 cells for the text. The
  // other 10 of its 85 characters need a new row, so the text area scrolls once: row 24 becomes
  // row 23, the rest of the text stands in columns 1 to 10, and the output position ends at column
  // 11.
  EXPECT_EQ(RowText(screen.display, 23), "top? X" + std::string(74, 'a'));
  EXPECT_EQ(RowText(screen.display, 24), "aaaaabbbbb");
  EXPECT_EQ(RowText(screen.display, 25).substr(0, 9), "1       2") << "the bottom row does not move";
  EXPECT_EQ(screen.console.state.cursorRow, 24);
  EXPECT_EQ(screen.console.state.cursorColumn, 11);
}

TEST(LineEditorScreen, APromptEndingAtTheRightEdgeStartsTheTextOnTheNextRow) {
  for (const int promptRow : {5, 24}) {
    Screen screen;
    screen.PutCursor(promptRow, 1);
    screen.keyboard.Type("42");
    screen.keyboard.Press(kEnter);
    EXPECT_EQ(screen.Ask(std::string(80, 'p')), "42");
    // From row 5 the text simply goes to row 6. From row 24 there is no text row below, so the
    // area scrolls: the prompt moves up to row 23 and the text stands on row 24.
    const int textRow = std::min(promptRow + 1, 24);
    EXPECT_EQ(RowText(screen.display, textRow - 1), std::string(80, 'p')) << promptRow;
    EXPECT_EQ(RowText(screen.display, textRow), "42") << promptRow;
    EXPECT_EQ(screen.console.state.cursorRow, textRow);
    EXPECT_EQ(screen.console.state.cursorColumn, 3);
  }
}

TEST(LineEditorScreen, ATextEndingAtTheRightEdgeKeepsTheCursorJustPastIt) {
  Screen screen;
  screen.PutCursor(24, 1);
  // Two cells of prompt and 78 digits fill the 80 columns exactly.
  screen.keyboard.Type(std::string(78, '7'));
  screen.keyboard.Press(kEnter);
  screen.Ask("? ");
  EXPECT_EQ(screen.console.state.cursorRow, 24);
  EXPECT_EQ(screen.console.state.cursorColumn, 81)
      << "no row is taken before a character goes there";
  EXPECT_EQ(RowText(screen.display, 23), "") << "nothing scrolled";
  // The line end uses up the pending wrap, so the area scrolls by one row, not two.
  NewLine(screen.console);
  EXPECT_EQ(RowText(screen.display, 23), "? " + std::string(78, '7'))
      << "one line end, no empty row";
}

TEST(LineEditorScreen, CtrlTShowsAndHidesTheLabelsForTheWholeRun) {
  Screen screen;
  screen.keyboard.Type("1");
  // Ctrl-T comes between two characters to show that drawing the bottom row disturbs neither the
  // text nor the cursor.
  screen.keyboard.Press(Ctrl('T'));
  screen.keyboard.Type("2");
  screen.keyboard.Press(kEnter);
  EXPECT_EQ(screen.Ask("? "), "12") << "the cursor stays where it was";
  EXPECT_TRUE(screen.console.labelsShown);
  EXPECT_EQ(RowText(screen.display, 25),
            "1       2       3       4       5       6       7       8       9       10");
  NewLine(screen.console);

  screen.keyboard.Type("3");
  screen.keyboard.Press(kEnter);
  screen.Ask("? ");
  EXPECT_TRUE(screen.console.labelsShown) << "kept across lines";
  EXPECT_EQ(RowText(screen.display, 25).substr(0, 3), "1  ");
  NewLine(screen.console);

  // The flag belongs to the console and not to the line, so a Ctrl-T on a later line turns the
  // labels off again.
  screen.keyboard.Press(Ctrl('T'));
  screen.keyboard.Press(kEnter);
  screen.Ask("? ");
  EXPECT_FALSE(screen.console.labelsShown);
  EXPECT_EQ(RowText(screen.display, 25), "");
  EXPECT_EQ(RowText(screen.display, 1), "? 12");
  EXPECT_EQ(screen.Beeps(), 0);
}

TEST(LineEditorScreen, TheCursorIsAnUnderlineOrTheLowerHalfWhileWaitingAndHiddenOtherwise) {
  Screen screen;
  screen.keyboard.waitingLimit = 0;
  screen.keyboard.Type("ab");
  screen.keyboard.PressExtended(scan::kInsert);
  screen.keyboard.Type("c");
  screen.keyboard.Press(Key{8, scan::kBackspace});
  screen.keyboard.PressExtended(scan::kHome);
  screen.keyboard.Press(kEnter);
  screen.Ask("? ");

  struct Expected {
    std::uint8_t firstLine;
    std::uint8_t column;
  };
  const std::vector<Expected> expected = {{7, 3}, {7, 4}, {7, 5}, {4, 5}, {4, 6}, {4, 5}, {7, 3}};
  const std::vector<CursorState>& at = screen.keyboard.cursorsAtRead;
  ASSERT_EQ(at.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_FALSE(at[i].shape.hidden) << i;
    EXPECT_EQ(at[i].shape.firstLine, expected[i].firstLine) << i;
    EXPECT_EQ(at[i].shape.lastLine, 7) << i;
    EXPECT_EQ(at[i].column, expected[i].column) << i;
  }
  EXPECT_TRUE(screen.display.Cursor().shape.hidden) << "hidden after the line is accepted";
  EXPECT_FALSE(screen.console.state.cursorShown);
}

TEST(LineEditorScreen, CharactersTypedAheadAreEnteredInGroupsOfSixteen) {
  // All keys are waiting: 240 characters are fifteen full groups; End ends the
  // group of the next ten, and the sixteen after the second End would pass
  // 255, so they are refused together with a single beep.
  Screen screen;
  screen.keyboard.Type(std::string(240, 'a'));
  screen.keyboard.PressExtended(scan::kEnd);
  screen.keyboard.Type(std::string(10, 'b'));
  screen.keyboard.PressExtended(scan::kEnd);
  screen.keyboard.Type(std::string(16, 'c'));
  screen.keyboard.Press(kEnter);
  // After 250 characters a group of sixteen would make 266, so none of its characters is entered,
  // although five would still fit.
  EXPECT_EQ(screen.Ask("? "), std::string(240, 'a') + std::string(10, 'b'));
  EXPECT_EQ(screen.Beeps(), 1);
}

TEST(LineEditorScreen, KeysTypedOneAtATimeFillTheLineUpToTheLimit) {
  Screen screen;
  screen.keyboard.waitingLimit = 0;
  screen.keyboard.Type(std::string(250, 'a') + std::string(16, 'c'));
  screen.keyboard.Press(kEnter);
  // Entered singly, the first five of the sixteen "c" still fit and bring the line to 255; the
  // other eleven are refused with a beep apiece.
  EXPECT_EQ(screen.Ask("? "), std::string(250, 'a') + std::string(5, 'c'));
  EXPECT_EQ(screen.Beeps(), 11);
  EXPECT_EQ(screen.system.output, std::string(11, '\a'))
      << "the beep is the bell to the console output";
}

TEST(LineEditorScreen, TheBreakEndsTheRunWithTheCursorAtTheEndOfTheText) {
  // Two keys count as the break: the character 3 and the key whose character and scan code are
  // both 0.
  for (const Key breakKey : {Key{3, 0x2E}, Key{0, 0}}) {
    Screen screen;
    screen.keyboard.Type("123");
    screen.keyboard.PressExtended(scan::kHome);
    screen.keyboard.Press(breakKey);
    try {
      // ReadLine must leave by throwing RunEnd, so the line after this one is reached only when
      // the break was missed.
      screen.Ask("Piles: ? ");
      ADD_FAILURE() << "the break returned";
    } catch (const RunEnd& end) {
      EXPECT_EQ(end.code, kCodeBreak);
    }
    // Home had moved the index to the first digit; column 13 shows that the cursor is put behind
    // the text before the exception leaves the editor.
    EXPECT_EQ(screen.console.state.cursorColumn, 13);
    EXPECT_EQ(screen.display.Cursor().column, 13);
    EXPECT_EQ(RowText(screen.display, 1), "Piles: ? 123");
  }
}

TEST(LineEditorScreen, FunctionKeysAreSilentAndUpBeeps) {
  Screen screen;
  screen.keyboard.Type("5");
  // F1 is ignored without a sound, so the single beep counted below comes from Up.
  screen.keyboard.PressExtended(scan::kF1);
  screen.keyboard.PressExtended(scan::kUp);
  screen.keyboard.Press(kEnter);
  EXPECT_EQ(screen.Ask("? "), "5");
  EXPECT_EQ(screen.Beeps(), 1);
}

// The same edits typed as keys and given as bytes of redirected input.
struct RedirectedCase {
  const char* name;
  std::vector<Key> keys;  // ended by Enter
  std::string bytes;      // ended by a carriage return
  std::string accepted;
  int beeps = 0;
};

const std::vector<RedirectedCase>& RedirectedCases() {
  // Some byte strings are split in two because a hexadecimal escape takes in every hexadecimal
  // digit after it: "\x0b3" would be one escape, not Ctrl-K and "3". In the tab case "1" is
  // followed by seven blanks, so the "2" lands at index 8 of the text, whatever the width of the
  // prompt.
  static const std::vector<RedirectedCase> cases = {
      {"ctrl-h is backspace", {Key{'1', 0}, Key{'2', 0}, Key{8, scan::kBackspace}}, "12\x08", "1"},
      {"ctrl-i is tab",
       {Key{'1', 0}, Key{9, scan::kTab}, Key{'2', 0}},
       "1\x09"
       "2",
       "1       2"},
      {"ctrl-k is home",
       {Key{'1', 0}, Key{'2', 0}, Extended(scan::kHome), Key{'3', 0}},
       "12\x0b"
       "3",
       "32"},
      {"ctrl-n is end",
       {Key{'1', 0}, Key{'2', 0}, Extended(scan::kHome), Extended(scan::kEnd), Key{'3', 0}},
       "12\x0b\x0e"
       "3",
       "123"},
      {"ctrl-] is left",
       {Key{'1', 0}, Key{'2', 0}, Extended(scan::kLeft), Key{'3', 0}},
       "12\x1d"
       "3",
       "13"},
      {"ctrl-backslash is right",
       {Key{'1', 0}, Extended(scan::kRight), Key{'2', 0}},
       "1\x1c"
       "2",
       "1 2"},
      {"ctrl-b is word left",
       {Key{'a', 0}, Key{' ', 0}, Key{'b', 0}, Key{'c', 0}, Extended(scan::kCtrlLeft), Key{'X', 0}},
       "a bc\x02X",
       "a Xc"},
      {"ctrl-f is word right",
       {Key{'a', 0}, Key{' ', 0}, Key{'b', 0}, Extended(scan::kHome), Extended(scan::kCtrlRight),
        Key{'X', 0}},
       "a b\x0b\x06X",
       "a X"},
      {"ctrl-e erases to the end",
       {Key{'1', 0}, Key{'2', 0}, Key{'3', 0}, Extended(scan::kLeft), Extended(scan::kLeft),
        Extended(scan::kCtrlEnd)},
       "123\x1d\x1d\x05",
       "1"},
      {"ctrl-u erases all",
       {Key{'1', 0}, Key{'2', 0}, Ctrl('U'), Key{'3', 0}},
       "12\x15"
       "3",
       "3"},
      {"esc erases all",
       {Key{'1', 0}, Key{'2', 0}, Key{27, scan::kEsc}, Key{'3', 0}},
       "12\x1b"
       "3",
       "3"},
      {"ctrl-r is ins",
       {Key{'1', 0}, Key{'2', 0}, Extended(scan::kHome), Extended(scan::kInsert), Key{'3', 0}},
       "12\x0b\x12"
       "3",
       "312"},
      {"ctrl-t changes no text",
       {Key{'1', 0}, Ctrl('T'), Key{'2', 0}, Ctrl('T')},
       "1\x14"
       "2\x14",
       "12"},
      {"line feed is ignored", {Key{'1', 0}, Key{'2', 0}}, "1\n2", "12"},
      {"ctrl-g beeps",
       {Key{'1', 0}, Ctrl('G'), Key{'2', 0}},
       "1\x07"
       "2",
       "12",
       1},
      {"ctrl-l and ctrl-^ beep",
       {Ctrl('L'), Key{30, 0}, Key{'2', 0}},
       "\x0c\x1e"
       "2",
       "2",
       2},
  };
  return cases;
}

TEST(LineEditorRedirected, BytesGetTheSameEditingAsTheirKeys) {
  for (const RedirectedCase& c : RedirectedCases()) {
    Screen typed;
    // The typed keys are handled singly; the result must still match the redirected bytes, which
    // are entered in groups.
    typed.keyboard.waitingLimit = 0;
    for (const Key key : c.keys) typed.keyboard.Press(key);
    typed.keyboard.Press(kEnter);
    EXPECT_EQ(typed.Ask("? "), c.accepted) << c.name << " (keys)";
    EXPECT_EQ(typed.Beeps(), c.beeps) << c.name << " (keys)";

    // Input is redirected while output stays on the console, so the bytes are echoed and the row
    // can be compared with the typed one.
    Screen redirected({}, c.bytes + "\r", false, true);
    EXPECT_EQ(redirected.Ask("? "), c.accepted) << c.name << " (bytes)";
    EXPECT_EQ(redirected.Beeps(), c.beeps) << c.name << " (bytes)";
    EXPECT_EQ(RowText(redirected.display, 1), RowText(typed.display, 1))
        << c.name << ": the same echo";

    // Both streams redirected: the line read unshown, the same edits.
    Screen unshown({}, c.bytes + "\r", false, false);
    EXPECT_EQ(unshown.Ask("? "), c.accepted) << c.name << " (unshown)";
    EXPECT_EQ(unshown.Beeps(), c.beeps) << c.name << " (unshown)";
    // The case that switches insert mode on with Ctrl-R is the one that gives this check its
    // weight: the mode must be off after the carriage return even when nothing is shown.
    EXPECT_EQ(unshown.console.line.insertMode, typed.console.line.insertMode)
        << c.name << ": Enter leaves insert mode as the key does";
    EXPECT_FALSE(unshown.console.line.insertMode) << c.name;
  }
}

TEST(LineEditorRedirected, CtrlCInTheInputIsTheBreak) {
  Screen screen({},
                "12\x03"
                "3\r",
                false, true);
  try {
    screen.Ask("? ");
    ADD_FAILURE() << "the break returned";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.code, kCodeBreak);
  }
  // The two characters before the Ctrl-C are entered and echoed before the run ends; the "3"
  // behind it is not.
  EXPECT_EQ(RowText(screen.display, 1), "? 12");
}

TEST(LineEditorRedirected, EachCarriageReturnEndsOneLine) {
  // The first line ends at the carriage return, so its line feed is left in the input and becomes
  // the first byte of the second line, where it is ignored.
  Screen screen({}, "3\r\n4\r\n", false, true);
  EXPECT_EQ(screen.Ask("? "), "3");
  NewLine(screen.console);
  EXPECT_EQ(screen.Ask("? "), "4");
  EXPECT_EQ(RowText(screen.display, 1), "? 3");
  EXPECT_EQ(RowText(screen.display, 2), "? 4");
}

TEST(LineEditorRedirected, TheEndOfInputIsFaultSixtyTwoWithTheCursorAtTheEndOfTheText) {
  Screen screen({}, "12\x0b", false, true);
  try {
    screen.Ask("? ");
    ADD_FAILURE() << "the end of input returned";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.code, kFaultInputPastEnd);
  }
  EXPECT_EQ(RowText(screen.display, 1), "? 12") << "the bytes are echoed";
  // Ctrl-K had moved the index to the start; the fault still leaves the output position behind the
  // text, two cells of prompt and two of text giving column 5.
  EXPECT_EQ(screen.console.state.cursorColumn, 5);
  // The editor stops at the first failed read and does not ask the input again.
  EXPECT_EQ(screen.system.readsPastEnd, 1);
}

TEST(LineEditorRedirected, BytesAreAlwaysGroupedUpToSixteenOrTheNextEditingByte) {
  // 248 characters: fifteen groups of sixteen and one of eight ended by
  // Ctrl-N; the sixteen after it would pass 255 and are refused whole.
  for (const bool outputIsConsole : {true, false}) {
    Screen screen({}, std::string(248, 'a') + "\x0e" + std::string(16, 'b') + "\r", false,
                  outputIsConsole);
    // A line of 248 has room for seven more characters, but the group of sixteen is refused as a
    // whole with one beep.
    EXPECT_EQ(screen.Ask("? "), std::string(248, 'a')) << outputIsConsole;
    EXPECT_EQ(screen.Beeps(), 1) << outputIsConsole;
  }
  // Up to the limit exactly: fifteen groups of sixteen, then fifteen more.
  for (const bool outputIsConsole : {true, false}) {
    Screen screen({}, std::string(255, 'c') + "\r", false, outputIsConsole);
    // 15 * 16 + 15 is 255: the last group is closed by the carriage return and fills the line
    // without a beep.
    EXPECT_EQ(screen.Ask("? "), std::string(255, 'c')) << outputIsConsole;
    EXPECT_EQ(screen.Beeps(), 0) << outputIsConsole;
  }
}

TEST(LineEditorRedirected, Byte253AndByte0AreEnteredAsCharacters) {
  // The string is put together in pieces because a literal turned into a std::string would end at
  // its zero byte. A zero byte from the input is a character, whereas a key with both fields 0 is
  // the break.
  Screen screen({}, std::string("1\xfd") + '\0' + "2\r", false, true);
  EXPECT_EQ(screen.Ask("? "), std::string("1\xfd") + '\0' + "2");
}

TEST(LineEditorRedirected, WithBothStreamsRedirectedNothingIsEchoed) {
  Screen screen({},
                "12\x08"
                "3\x07\r",
                false, false);
  // The backspace removes the "2" before the "3" arrives, and the bell changes no text.
  EXPECT_EQ(screen.Ask("? "), "13");
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowText(screen.display, row), "") << row;
  EXPECT_EQ(screen.system.output, "? \a") << "the prompt and the beep only";
}

TEST(LineEditorRedirected, WithOutputRedirectedTheEchoGoesToTheScreenOnly) {
  Screen screen({}, {}, true, false);
  screen.keyboard.Type("42");
  screen.keyboard.Press(kEnter);
  EXPECT_EQ(screen.Ask("? "), "42");
  // The prompt went to the redirected output and took no cells, so the echo starts at column 1.
  EXPECT_EQ(RowText(screen.display, 1), "42");
  EXPECT_EQ(screen.system.output, "? ");
}

// Random keys never break the buffer's limits or write outside the screen,
// and after every accepted line the screen shows exactly its text.
TEST(LineEditorProperty, RandomKeysKeepTheLineWithinItsLimits) {
  std::vector<Key> pool;
  for (int code = 1; code < 256; ++code) {
    // Characters 3 and 13 are left out because they would break the run or end the line early.
    if (code != 3 && code != 13) pool.push_back(Key{static_cast<std::uint8_t>(code), 0});
  }
  // Scan codes start at 1, since 0 with character 0 would be the break.
  for (int scanCode = 1; scanCode < 0x8D; ++scanCode)
    pool.push_back(Extended(static_cast<std::uint8_t>(scanCode)));
  // Characters and moves more often, so that lines grow long and are edited.
  for (int i = 0; i < 200; ++i) pool.push_back(Key{static_cast<std::uint8_t>('a' + i % 26), 0});
  for (int i = 0; i < 20; ++i) {
    for (const std::uint8_t scanCode : {scan::kLeft, scan::kRight, scan::kHome, scan::kInsert}) {
      pool.push_back(Extended(scanCode));
    }
  }

  // The small modes force scrolling and lines longer than the text area; with two rows the area is
  // a single row of 40 cells.
  const std::vector<DisplayMode> modes = {
      {80, 25, true}, {40, 25, true}, {40, 4, true}, {40, 2, true}};
  // The fixed seed gives the same keys in every run, so a failure can be repeated.
  std::mt19937 random(20240601);
  for (const DisplayMode mode : modes) {
    Screen screen(mode);
    for (int lineNumber = 0; lineNumber < 60; ++lineNumber) {
      // About one line in three is typed key by key; in the others the keys are waiting and are
      // entered in groups.
      screen.keyboard.waitingLimit = static_cast<int>(random() % 3) == 0 ? 0 : -1;
      // Up to 399 keys, so that lines also run into the limit of 255 characters.
      const int count = static_cast<int>(random() % 400);
      for (int i = 0; i < count; ++i) screen.keyboard.Press(pool[random() % pool.size()]);
      screen.keyboard.Press(kEnter);
      const std::string text = screen.Ask(lineNumber % 2 ? "? " : "How many matches?");
      const LineBuffer& line = screen.console.line;
      ASSERT_LE(line.length, kLineCapacity);
      ASSERT_GE(line.cursor, 0);
      ASSERT_LE(line.cursor, line.length);

      // The bottom row does not belong to the text area. The text is compared only when it is at
      // least 40 cells shorter than the area plus one, which leaves room for the prompt: on 40x4
      // that means fewer than 120 - 40 = 80 characters, and on 40x2 the bound is 0, so only the
      // limits above are checked there.
      const int areaCells = (mode.rows - 1) * mode.columns;
      if (static_cast<int>(text.size()) < areaCells - 40) {
        // Read the text back from the cells that end at the cursor.
        const ConsoleState& state = screen.console.state;
        // Counts cells from 0 at the top left. The output position stands one past the text, so
        // going back by its length gives the first character; a column just past the right edge
        // equals the start of the next row and needs no special case.
        int offset = (state.cursorRow - 1) * mode.columns + (state.cursorColumn - 1) -
                     static_cast<int>(text.size());
        std::string shown;
        for (std::size_t i = 0; i < text.size(); ++i, ++offset) {
          shown.push_back(static_cast<char>(
              screen.display.At(offset / mode.columns + 1, offset % mode.columns + 1).character));
        }
        ASSERT_EQ(shown, text) << "line " << lineNumber << " on " << int{mode.columns} << "x"
                               << int{mode.rows};
      }
      // Starts the next prompt on a fresh row, whatever was left of this line.
      NewLine(screen.console);
    }
  }
}

}  // namespace
}  // namespace korv

// Whole runs in-process with both streams on the console: scripted keys in,
// the screen read back cell by cell.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "console/display.hpp"
#include "app/run.hpp"
#include "support/memory_system.hpp"
#include "support/row_text.hpp"
#include "support/scripted_keyboard.hpp"

namespace korv {
namespace {

using testing::MemorySystem;
using testing::ScriptedKeyboard;

// Drives the whole program on an in-memory text screen and checks what is left there. A ConsoleRun
// owns the system, the display and the scripted keyboard; Run queues keys and calls RunProgram,
// and ExpectRows then compares the screen. A script without a final Enter freezes the screen in
// mid-question, so tests assert keysRanOut first to show that the run stopped where they meant it
// to.
constexpr std::uint8_t kBrightWhite = 0x0F;
constexpr std::uint8_t kYellow = 0x0E;

struct ConsoleRun {
  // Members are initialised in declaration order, so the keyboard does not exist yet when its
  // address is taken here: the constructor may keep the pointer but not use it.
  MemorySystem system{"", true, true, &keyboard};
  Display display{};
  ScriptedKeyboard keyboard{};
  bool keysRanOut = false;
  int status = -1;

  // Types the keys; a script that ends before the run does leaves the screen
  // as it stood while the editor waited for the next key.
  void Run(const std::string& keys) {
    keyboard.Type(keys);
    try {
      status = RunProgram(system, display, keyboard);
    } catch (const std::runtime_error&) {
      // status keeps its initial -1 here, so a run cut short cannot pass for one that returned 0.
      keysRanOut = true;
    }
  }

  // Rows and columns count from 1. Rows past the end of the list must be empty, but the attribute
  // is checked only under expected text, not in blank cells.
  void ExpectRows(const std::vector<std::string>& rows, std::uint8_t attribute) const {
    for (int row = 1; row <= display.Rows(); ++row) {
      const std::string want = row <= static_cast<int>(rows.size()) ? rows[row - 1] : "";
      EXPECT_EQ(RowText(display, row), want) << "row " << row;
      for (int column = 1; column <= static_cast<int>(want.size()); ++column) {
        EXPECT_EQ(display.At(row, column).attribute, attribute) << row << "," << column;
      }
    }
  }
};

TEST(ConsoleDialogue, EntryScreenInBrightWhite) {
  ConsoleRun run;
  run.Run("2\r3\r5");
  ASSERT_TRUE(run.keysRanOut);
  run.ExpectRows({"Piles: ? 2", "How many matches, pile 1 should have?", "? 3",
                  "How many matches, pile 2 should have?", "? 5"},
                 kBrightWhite);
  const CursorState cursor = run.display.Cursor();
  EXPECT_EQ(cursor.row, 5);
  // "? 5" fills columns 1 to 3, so the cursor waits in column 4.
  EXPECT_EQ(cursor.column, 4);
}

TEST(ConsoleDialogue, FinishedTurnInYellow) {
  ConsoleRun run;
  run.Run("3\r3\r4\r5\r1");
  ASSERT_TRUE(run.keysRanOut);
  // 3 xor 4 xor 5 is 2, and 3 xor 2 is 1: only pile 1 can shrink to its target, by 2, hence a
  // single report line.
  run.ExpectRows({"From pile  1  remove  2  matches. ----I'm winning.....", "", "",
                  "Press 1 to stop? 1"},
                 kYellow);
}

TEST(ConsoleDialogue, StopAnswerEndsWithStatusZeroAndTheScreenStays) {
  ConsoleRun run;
  run.Run("3\r3\r4\r5\r1\r");
  ASSERT_FALSE(run.keysRanOut);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(RowText(run.display, 1), "From pile  1  remove  2  matches. ----I'm winning.....");
  EXPECT_EQ(run.system.output, "");
  EXPECT_FALSE(run.display.Cursor().shape.hidden);
}

TEST(ConsoleDialogue, RefusalScreens) {
  struct Case {
    const char* typed;
    std::vector<std::string> rows;
  } const cases[] = {
      {"abc\r", {"Piles: ? abc", "", "Redo from start", "Piles: ?"}},
      {"1E40\r", {"Piles: ? 1E40", "", "Overflow", "Redo from start", "Piles: ?"}},
  };
  for (const Case& c : cases) {
    ConsoleRun run;
    run.Run(c.typed);
    ASSERT_TRUE(run.keysRanOut);
    run.ExpectRows(c.rows, kBrightWhite);
    EXPECT_EQ(run.display.Cursor().row, c.rows.size());
    // The new prompt ends in a space that the expected row omits: "Piles: ? " takes nine columns,
    // which puts the cursor in column 10.
    EXPECT_EQ(run.display.Cursor().column, 10);
  }
}

TEST(ConsoleDialogue, BreakStandsAfterTheTypedTextAndWaitsForOneNewKey) {
  ConsoleRun run;
  run.keyboard.Type("12");
  run.keyboard.Press(Key{3, 0x2E});  // Ctrl-C
  run.keyboard.Type("zz");           // typed ahead: discarded
  // Five keys are queued so far: 1, 2, Ctrl-C and two z. The limit keeps the q typed next apart
  // from them, so discarding the typed-ahead keys does not swallow it.
  run.keyboard.waitingLimit = 5;
  run.keyboard.Type("q");            // pressed after the prompt
  run.Run("");
  ASSERT_FALSE(run.keysRanOut);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.keyboard.keys.size(), 0u);
  run.ExpectRows({"Piles: ? 12*Break*", "Hit any key to return to system"}, kBrightWhite);
  const CursorState cursor = run.display.Cursor();
  EXPECT_EQ(cursor.row, 3);
  EXPECT_EQ(cursor.column, 1);
  EXPECT_FALSE(cursor.shape.hidden);
}

TEST(ConsoleDialogue, AReportLongerThanTheTextAreaScrollsAndTheBottomRowStays) {
  ConsoleRun run;
  std::string keys = "25\r";
  for (int pile = 1; pile <= 25; ++pile) keys += "1\r";  // every pile can be emptied
  run.Run(keys + "1");
  ASSERT_TRUE(run.keysRanOut);
  std::vector<std::string> rows;
  // 25 report lines, two blank ones and the prompt make 28 lines for 24 rows, so the first four
  // scroll away and pile 5 comes out on top.
  for (int pile = 5; pile <= 25; ++pile) {
    rows.push_back("From pile  " + std::to_string(pile) + "  remove  1  matches. ----I'm winning.....");
  }
  rows.insert(rows.end(), {"", "", "Press 1 to stop? 1"});
  run.ExpectRows(rows, kYellow);
  EXPECT_EQ(run.display.At(25, 1).attribute, kBrightWhite);  // cleared before the report
  EXPECT_EQ(run.display.Cursor().row, 24);
}

TEST(ConsoleDialogue, ThousandTurnsScrollInsideTheGrid) {
  ConsoleRun run;
  std::string keys;
  for (int turn = 1; turn < 1000; ++turn) keys += "3\r3\r5\r7\r0\r";
  run.Run(keys + "3\r3\r5\r7\r1\r");
  EXPECT_EQ(run.status, 0);
  // 3 xor 5 xor 7 is 1 and all three piles are odd, so each gets a line removing 1: rows 1 to 3,
  // then two blank rows and the prompt in row 6.
  EXPECT_EQ(RowText(run.display, 3), "From pile  3  remove  1  matches. ----I'm winning.....");
  EXPECT_EQ(RowText(run.display, 6), "Press 1 to stop? 1");
}

}  // namespace
}  // namespace korv

// The start of a run on too old a system, through the whole program on the
// in-memory providers: the refusal is written and nothing else happens.
#include <gtest/gtest.h>

#include "console/display.hpp"
#include "app/run.hpp"
#include "support/memory_system.hpp"
#include "support/row_text.hpp"
#include "support/scripted_keyboard.hpp"

namespace korv {
namespace {

using testing::MemorySystem;
using testing::ScriptedKeyboard;

struct VersionCase {
  SystemVersion version;
  const char* output;
};

TEST(StartUpRefusal, TooOldASystemGetsTheRefusalAndNothingElse) {
  const VersionCase cases[] = {
      {{2, 0}, "\r\nRequires DOS 2.10 or later\r\n"},
      {{2, 9}, "\r\nRequires DOS 2.10 or later\r\n"},
      {{1, 99}, ""},  // too old to write anything on: the run ends at once
      {{0, 0}, ""},
  };
  for (const VersionCase& c : cases) {
    for (const bool console : {true, false}) {
      MemorySystem system("3\r1\r2\r3\r1\r", console, console);
      Display display;
      display.StoreCell(3, 5, 'x', 0x1E);  // whatever the screen showed before
      const CursorState cursorBefore = display.Cursor();
      ScriptedKeyboard keyboard;
      keyboard.Type("1\r");

      EXPECT_EQ(RunProgram(system, display, keyboard, c.version), 0);
      const auto name = ::testing::Message()
                        << int{c.version.major} << "." << int{c.version.minor} << " console "
                        << console;
      EXPECT_EQ(system.output, c.output) << name;
      EXPECT_EQ(system.position, 0u) << name;   // no answer was read
      EXPECT_EQ(keyboard.keysRead, 0) << name;  // no key wait either
      EXPECT_EQ(system.pauses, 0) << name;
      EXPECT_EQ(display.At(3, 5), (Cell{'x', 0x1E})) << name;  // the screen is not taken over
      EXPECT_EQ(RowText(display, 1), "") << name;
      EXPECT_EQ(display.Cursor().row, cursorBefore.row) << name;
      EXPECT_EQ(display.Cursor().column, cursorBefore.column) << name;
    }
  }
}

TEST(StartUpRefusal, TheOldestAcceptedSystemRuns) {
  MemorySystem system("1\r1\r1\r", false, false);
  Display display;
  ScriptedKeyboard keyboard;
  EXPECT_EQ(RunProgram(system, display, keyboard, SystemVersion{2, 10}), 0);
  EXPECT_EQ(system.output.substr(0, 9), "Piles: ? ");
}

}  // namespace
}  // namespace korv

// What the run changes in the console, and that every end gives back the
// settings as they were found.
#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

#include "platform/win32/console_settings.hpp"
#include "windows/win32/real_console.hpp"

namespace korv::win32 {
namespace {

TEST(RunKeyboardMode, TakesKeysOneByOneWithCtrlCAsAKeyAndNoQuickEdit) {
  struct Case {
    DWORD found;
    DWORD run;
  };
  const Case cases[] = {
      // wine's console as a terminal gives it: processed input, line input,
      // echo, mouse input, insert, quick edit, extended flags, auto position.
      {0x1F7, ENABLE_EXTENDED_FLAGS | ENABLE_INSERT_MODE | ENABLE_WINDOW_INPUT},
      // Terminal sequences for keys, processed input: off.
      {ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_PROCESSED_INPUT,
       ENABLE_EXTENDED_FLAGS | ENABLE_WINDOW_INPUT},
      // Quick edit alone is switched off: the extended flags say so.
      {ENABLE_EXTENDED_FLAGS | ENABLE_QUICK_EDIT_MODE, ENABLE_EXTENDED_FLAGS | ENABLE_WINDOW_INPUT},
      {0, ENABLE_EXTENDED_FLAGS | ENABLE_WINDOW_INPUT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunKeyboardMode(c.found), c.run) << std::hex << c.found;
  }
}

TEST(RunScreenMode, AddsProcessedOutputForTheBell) {
  EXPECT_EQ(RunScreenMode(0), DWORD{ENABLE_PROCESSED_OUTPUT});
  EXPECT_EQ(RunScreenMode(ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT),
            DWORD{ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT});
}

bool SameSettings(const ConsoleSettings& a, const ConsoleSettings& b) {
  return a.haveKeyboard == b.haveKeyboard && a.keyboardMode == b.keyboardMode &&
         a.haveScreen == b.haveScreen && a.screenMode == b.screenMode &&
         a.cursor.dwSize == b.cursor.dwSize &&
         (a.cursor.bVisible != FALSE) == (b.cursor.bVisible != FALSE) &&
         a.attributes == b.attributes;
}

class ConsoleSettingsTest : public testing::RealConsole {};

TEST_F(ConsoleSettingsTest, AreTheRunsWhileTakenAndTheFoundOnesAfter) {
  ctrl::GiveBack();  // the fixture took the console
  // Settings of a console before korv: as another program may leave them,
  // quick edit on.
  const UINT codePage = 850;
  SetConsoleCP(codePage);
  SetConsoleOutputCP(codePage);
  DWORD keyboardMode = 0;
  ASSERT_TRUE(GetConsoleMode(handles.keyboard, &keyboardMode));
  SetConsoleMode(handles.keyboard,
                 keyboardMode | ENABLE_EXTENDED_FLAGS | ENABLE_QUICK_EDIT_MODE);
  const CONSOLE_CURSOR_INFO bigCursor{100, TRUE};
  SetConsoleCursorInfo(handles.screen, &bigCursor);
  SetConsoleTextAttribute(handles.screen, 0x1F);
  const ConsoleSettings found = ReadSettings(handles);
  ASSERT_TRUE(found.haveKeyboard);
  ASSERT_TRUE(found.haveScreen);
  ASSERT_NE(found.keyboardMode & ENABLE_QUICK_EDIT_MODE, 0u);

  ctrl::Take(handles);
  const ConsoleSettings taken = ReadSettings(handles);
  EXPECT_EQ(taken.keyboardMode, RunKeyboardMode(found.keyboardMode));
  EXPECT_EQ(taken.keyboardMode & ENABLE_QUICK_EDIT_MODE, 0u);
  EXPECT_EQ(taken.screenMode, RunScreenMode(found.screenMode));
  // The user's code pages stay.
  EXPECT_EQ(GetConsoleCP(), codePage);
  EXPECT_EQ(GetConsoleOutputCP(), codePage);
  // The run moves and shapes the cursor and writes in its own colours.
  const CONSOLE_CURSOR_INFO hidden{13, FALSE};
  SetConsoleCursorInfo(handles.screen, &hidden);
  SetConsoleTextAttribute(handles.screen, 0x0E);

  ctrl::GiveBack();
  EXPECT_TRUE(SameSettings(ReadSettings(handles), found));
  ctrl::GiveBack();  // once given back, again does nothing
  EXPECT_TRUE(SameSettings(ReadSettings(handles), found));
  EXPECT_EQ(GetConsoleOutputCP(), codePage);
  SetConsoleMode(handles.keyboard, keyboardMode);
  SetConsoleTextAttribute(handles.screen, 0x07);
  ctrl::Take(handles);  // for the fixture's give-back
}

// The ends that do not come back to the run: std::terminate (a C++ fault,
// not one the system reports) and the console's close button, each in a
// process of its own. Each gives the console back as found, erases the
// window from the cursor down in the colours found, and ends with its
// status.
struct AbruptEnd {
  const char* name;
  void (*end)();
  int status;
};

void PrintTo(const AbruptEnd& end, std::ostream* out) { *out << end.name; }

class AbruptEndTest : public testing::RealConsole,
                      public ::testing::WithParamInterface<AbruptEnd> {};

TEST_P(AbruptEndTest, GivesTheConsoleBack) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ctrl::GiveBack();  // the fixture took the console
  const CONSOLE_CURSOR_INFO bigCursor{100, TRUE};
  SetConsoleCursorInfo(handles.screen, &bigCursor);
  SetConsoleTextAttribute(handles.screen, 0x1E);
  const ConsoleSettings found = ReadSettings(handles);
  // The process that ends runs this test's body up to here: it takes the
  // console as found here.
  const auto runAndEnd = [&] {
    ctrl::Take(handles);
    const CONSOLE_CURSOR_INFO hidden{13, FALSE};
    SetConsoleCursorInfo(handles.screen, &hidden);
    SetConsoleTextAttribute(handles.screen, 0x0F);
    WriteBehind(0, 24, L'1', 0x70);  // the function-key line
    SetConsoleCursorPosition(handles.screen, COORD{0, 20});
    GetParam().end();
  };
  EXPECT_EXIT(runAndEnd(), ::testing::ExitedWithCode(GetParam().status), "");
  EXPECT_TRUE(SameSettings(ReadSettings(handles), found));
  const std::vector<CHAR_INFO> row = BufferRow(24);
  EXPECT_EQ(row[0].Char.UnicodeChar, L' ');
  EXPECT_EQ(row[0].Attributes, 0x1E);
  SetConsoleTextAttribute(handles.screen, 0x07);
  ctrl::Take(handles);  // for the fixture's give-back
}

INSTANTIATE_TEST_SUITE_P(
    Ends, AbruptEndTest,
    ::testing::Values(AbruptEnd{"terminate", [] { std::terminate(); }, 3},
                      AbruptEnd{"close_button",
                                [] { ctrl::HandleCtrlEvent(CTRL_CLOSE_EVENT); },
                                static_cast<int>(STATUS_CONTROL_C_EXIT)}),
    [](const ::testing::TestParamInfo<AbruptEnd>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korv::win32

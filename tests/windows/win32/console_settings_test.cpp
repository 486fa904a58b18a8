// What the run changes in the console, and that every end gives back the
// settings as they were found.
#include <gtest/gtest.h>

#include "platform/win32/console_settings.hpp"
#include "windows/win32/real_console.hpp"

namespace korv::win32 {
namespace {

TEST(RunKeyboardMode, TakesKeysOneByOneWithCtrlCAsAKey) {
  // wine's console as a terminal gives it: processed input, line input,
  // echo, mouse input, insert, quick edit, extended flags, auto position.
  EXPECT_EQ(RunKeyboardMode(0x1F7), DWORD{ENABLE_EXTENDED_FLAGS | ENABLE_QUICK_EDIT_MODE |
                                          ENABLE_INSERT_MODE | ENABLE_WINDOW_INPUT});
  // Terminal sequences for keys, processed input: off.
  EXPECT_EQ(RunKeyboardMode(ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_PROCESSED_INPUT),
            DWORD{ENABLE_EXTENDED_FLAGS | ENABLE_WINDOW_INPUT});
}

bool SameSettings(const ConsoleSettings& a, const ConsoleSettings& b) {
  return a.haveKeyboard == b.haveKeyboard && a.keyboardMode == b.keyboardMode &&
         a.haveScreen == b.haveScreen && a.screenMode == b.screenMode &&
         a.cursor.dwSize == b.cursor.dwSize &&
         (a.cursor.bVisible != FALSE) == (b.cursor.bVisible != FALSE) &&
         a.attributes == b.attributes && a.inputCodePage == b.inputCodePage &&
         a.outputCodePage == b.outputCodePage;
}

class ConsoleSettingsTest : public testing::RealConsole {};

TEST_F(ConsoleSettingsTest, AreTheRunsWhileTakenAndTheFoundOnesAfter) {
  ctrl::GiveBack();  // the fixture took the console
  // Settings of a console before korv: as another program may leave them.
  const UINT codePage = 850;
  SetConsoleCP(codePage);
  SetConsoleOutputCP(codePage);
  const CONSOLE_CURSOR_INFO bigCursor{100, TRUE};
  SetConsoleCursorInfo(handles.screen, &bigCursor);
  SetConsoleTextAttribute(handles.screen, 0x1F);
  const ConsoleSettings found = ReadSettings(handles);
  ASSERT_TRUE(found.haveKeyboard);
  ASSERT_TRUE(found.haveScreen);
  ASSERT_EQ(found.outputCodePage, codePage);

  ctrl::Take(handles);
  const ConsoleSettings taken = ReadSettings(handles);
  EXPECT_EQ(taken.keyboardMode, RunKeyboardMode(found.keyboardMode));
  EXPECT_EQ(taken.inputCodePage, kPcCodePage);
  EXPECT_EQ(taken.outputCodePage, kPcCodePage);
  // The run moves and shapes the cursor and writes in its own colours.
  const CONSOLE_CURSOR_INFO hidden{13, FALSE};
  SetConsoleCursorInfo(handles.screen, &hidden);
  SetConsoleTextAttribute(handles.screen, 0x0E);

  ctrl::GiveBack();
  EXPECT_TRUE(SameSettings(ReadSettings(handles), found));
  ctrl::GiveBack();  // once given back, again does nothing
  EXPECT_TRUE(SameSettings(ReadSettings(handles), found));
  SetConsoleCP(kPcCodePage);
  SetConsoleOutputCP(kPcCodePage);
  SetConsoleTextAttribute(handles.screen, 0x07);
  ctrl::Take(handles);  // for the fixture's give-back
}

}  // namespace
}  // namespace korv::win32

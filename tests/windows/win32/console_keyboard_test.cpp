// The keyboard on a real console: the key events typed become PC keys in
// order, a key waiting is not taken by asking, the keys typed ahead can be
// discarded, and Ctrl-C and Ctrl-Break reach it through the Ctrl handler
// (where wine sends Ctrl-C too, and Ctrl-Break always), behind the keys
// typed before them.
#include <gtest/gtest.h>

#include "console/keys.hpp"
#include "platform/win32/console_keyboard.hpp"
#include "windows/win32/real_console.hpp"

namespace korv::win32 {
namespace {

class ConsoleKeyboardTest : public testing::RealConsole {
 protected:
  Display grid{DisplayMode{}};
};

TEST_F(ConsoleKeyboardTest, GivesTheTypedKeysInOrder) {
  ConsoleScreen screen(grid, handles.screen);
  ConsoleKeyboard keyboard(handles.keyboard, screen);
  Type('A', L'a');
  Type(VK_LEFT, 0, LEFT_CTRL_PRESSED | ENHANCED_KEY);
  Type(VK_ESCAPE, 0);
  Type('7', L'7', 0, 3);  // held down: three keys
  Type(VK_RETURN, L'\r');
  EXPECT_EQ(keyboard.ReadKey(), (Key{'a', 0}));
  EXPECT_EQ(keyboard.ReadKey(), (Key{0, scan::kCtrlLeft}));
  EXPECT_EQ(keyboard.ReadKey(), (Key{27, scan::kEsc}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(keyboard.ReadKey(), (Key{'7', 0}));
  EXPECT_EQ(keyboard.ReadKey(), (Key{13, scan::kEnter}));
  EXPECT_FALSE(keyboard.KeyWaiting());
}

TEST_F(ConsoleKeyboardTest, TellsOfAWaitingKeyWithoutTakingIt) {
  ConsoleScreen screen(grid, handles.screen);
  ConsoleKeyboard keyboard(handles.keyboard, screen);
  EXPECT_FALSE(keyboard.KeyWaiting());
  Type(VK_SHIFT, 0, SHIFT_PRESSED);  // no key
  EXPECT_FALSE(keyboard.KeyWaiting());
  Type('B', L'B', SHIFT_PRESSED);
  EXPECT_TRUE(keyboard.KeyWaiting());
  EXPECT_TRUE(keyboard.KeyWaiting());
  EXPECT_EQ(keyboard.ReadKey(), (Key{'B', 0}));
  EXPECT_FALSE(keyboard.KeyWaiting());
}

TEST_F(ConsoleKeyboardTest, DiscardsTheKeysTypedAhead) {
  ConsoleScreen screen(grid, handles.screen);
  ConsoleKeyboard keyboard(handles.keyboard, screen);
  Type('1', L'1');
  EXPECT_TRUE(keyboard.KeyWaiting());  // taken from the console
  Type('2', L'2');                     // still in the console
  keyboard.DiscardKeys();
  EXPECT_FALSE(keyboard.KeyWaiting());
  Type('3', L'3');
  EXPECT_EQ(keyboard.ReadKey(), (Key{'3', 0}));
}

TEST_F(ConsoleKeyboardTest, TakesCtrlCAndCtrlBreakFromTheHandler) {
  ConsoleScreen screen(grid, handles.screen);
  ConsoleKeyboard keyboard(handles.keyboard, screen);
  Type('1', L'1');
  // Ctrl-C raised in the console reaches the handler on a thread of its
  // own; the read waits for the key it types.
  ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
  EXPECT_EQ(keyboard.ReadKey(), (Key{'1', 0}));
  EXPECT_EQ(keyboard.ReadKey(), (Key{3, 0x2E}));
  // wine's console raises no Ctrl-Break: the handler is called as the
  // console calls it.
  EXPECT_TRUE(ctrl::HandleCtrlEvent(CTRL_BREAK_EVENT));
  EXPECT_EQ(keyboard.ReadKey(), (Key{0, 0}));
}

TEST(NoConsoleKeyboard, GivesCtrlBreakInsteadOfWaitingForEver) {
  Display grid{DisplayMode{}};
  ConsoleScreen screen(grid, nullptr);
  ConsoleKeyboard keyboard(nullptr, screen);
  EXPECT_FALSE(keyboard.KeyWaiting());
  EXPECT_EQ(keyboard.ReadKey(), (Key{0, 0}));
}

}  // namespace
}  // namespace korv::win32

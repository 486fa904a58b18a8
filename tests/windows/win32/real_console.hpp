// The console this test program runs in (under wine in a terminal: tmux),
// taken for a test as korv takes it and given back after it. Without a
// console the test is skipped.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/console_settings.hpp"
#include "platform/win32/ctrl_events.hpp"
#include "platform/win32/io.hpp"

namespace korv::win32::testing {

class RealConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    handles.screen = OpenConsoleScreen();
    handles.keyboard = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                   nullptr);
    if (handles.keyboard == INVALID_HANDLE_VALUE) handles.keyboard = nullptr;
    if (handles.screen == nullptr || handles.keyboard == nullptr) {
      GTEST_SKIP() << "no console: run the program in a terminal (run_under_wine.sh --console)";
    }
    ctrl::Install(true);
    ctrl::Take(handles);
    FlushConsoleInputBuffer(handles.keyboard);
  }
  void TearDown() override {
    ctrl::GiveBack();
    if (handles.screen != nullptr) CloseHandle(handles.screen);
    if (handles.keyboard != nullptr) CloseHandle(handles.keyboard);
  }

  // The cells of a row of the buffer, as the console holds them.
  std::vector<CHAR_INFO> BufferRow(int y, int columns = 80) const {
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(columns));
    const auto row = static_cast<SHORT>(y);
    SMALL_RECT area{0, row, static_cast<SHORT>(columns - 1), row};
    ReadConsoleOutputW(handles.screen, cells.data(), COORD{static_cast<SHORT>(columns), 1},
                       COORD{0, 0}, &area);
    return cells;
  }
  // A cell written into the buffer behind the program's back.
  void WriteBehind(int x, int y, wchar_t character, WORD attributes) const {
    CHAR_INFO cell{};
    cell.Char.UnicodeChar = character;
    cell.Attributes = attributes;
    SMALL_RECT area{static_cast<SHORT>(x), static_cast<SHORT>(y), static_cast<SHORT>(x),
                    static_cast<SHORT>(y)};
    WriteConsoleOutputW(handles.screen, &cell, COORD{1, 1}, COORD{0, 0}, &area);
  }
  // A key typed at the console.
  void Type(WORD virtualKey, wchar_t character, DWORD state = 0, WORD repeats = 1) const {
    INPUT_RECORD event{};
    event.EventType = KEY_EVENT;
    event.Event.KeyEvent.bKeyDown = TRUE;
    event.Event.KeyEvent.wRepeatCount = repeats;
    event.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    event.Event.KeyEvent.uChar.UnicodeChar = character;
    event.Event.KeyEvent.dwControlKeyState = state;
    INPUT_RECORD release = event;
    release.Event.KeyEvent.bKeyDown = FALSE;
    const INPUT_RECORD events[] = {event, release};
    DWORD written = 0;
    WriteConsoleInputW(handles.keyboard, events, 2, &written);
  }

  ConsoleHandles handles;
};

}  // namespace korv::win32::testing

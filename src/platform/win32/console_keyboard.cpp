/*
 * Turns the console's input records into a queue of PC keys and hands them out in order.
 * KeyWaiting and ReadKey both fill the queue through TakeEvents, which does not block; the waiting
 * is done in ReadKey, after the output and the screen are up to date. A failed console call sets
 * gone_, which is not cleared again: the keys already queued are still returned, then ReadKey
 * gives kBreak.
 */
#include "platform/win32/console_keyboard.hpp"

#include <algorithm>
#include <array>

#include "platform/win32/ctrl_events.hpp"
#include "platform/win32/key_events.hpp"

namespace korv::win32 {

namespace {
// The same key that PcKeyOf gives for VK_CANCEL.
constexpr Key kBreak{0, 0};
}  // namespace

ConsoleKeyboard::ConsoleKeyboard(HANDLE keyboard, ConsoleScreen& screen)
    : keyboard_(keyboard), screen_(screen) {}

void ConsoleKeyboard::TakeEvents() {
  if (keyboard_ == nullptr || gone_) return;
  std::array<INPUT_RECORD, 64> events{};
  for (;;) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(keyboard_, &waiting)) {
      gone_ = true;
      break;
    }
    // ReadConsoleInputW blocks on an empty input buffer, so the count is checked before each read.
    if (waiting == 0) break;
    DWORD got = 0;
    if (!ReadConsoleInputW(keyboard_, events.data(), static_cast<DWORD>(events.size()), &got)) {
      gone_ = true;
      break;
    }
    for (DWORD i = 0; i < got; ++i) {
      const INPUT_RECORD& event = events[i];
      if (event.EventType == WINDOW_BUFFER_SIZE_EVENT) screen_.NoteResized();
      if (event.EventType != KEY_EVENT) continue;
      const std::optional<Key> key = PcKeyOf(event.Event.KeyEvent);
      if (!key) continue;
      // A key release that gives a key (Alt let go after a typed code) counts once, as does a
      // press with a repeat count of 0.
      const int repeats = event.Event.KeyEvent.bKeyDown ? event.Event.KeyEvent.wRepeatCount : 1;
      for (int repeat = 0; repeat < std::max(repeats, 1); ++repeat) keys_.push_back(*key);
    }
  }
}

bool ConsoleKeyboard::KeyWaiting() {
  if (keys_.empty()) TakeEvents();
  return !keys_.empty();
}

Key ConsoleKeyboard::ReadKey() {
  for (;;) {
    TakeEvents();
    if (!keys_.empty()) {
      const Key key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (keyboard_ == nullptr || gone_) return kBreak;
    // What was written to a redirected standard output is there before
    // the wait, as the screen is.
    ctrl::FlushOutput();
    screen_.Present();
    // A wake may bring no key, such as a resize; the loop then takes the event and presents again
    // before the next wait.
    if (WaitForSingleObject(keyboard_, INFINITE) == WAIT_FAILED) gone_ = true;
  }
}

void ConsoleKeyboard::DiscardKeys() {
  if (keyboard_ != nullptr && !gone_) {
    FlushConsoleInputBuffer(keyboard_);
    // A change of the buffer's size may have gone with the keys.
    screen_.NoteResized();
  }
  keys_.clear();
}

}  // namespace korv::win32

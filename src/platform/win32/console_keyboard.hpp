// The console's keyboard as the PC keyboard: its key events (ReadConsoleInputW)
// become PC keys, Ctrl-C and Ctrl-Break among them (which the Ctrl handler
// puts there where the console signals them). A change of the buffer's size
// goes to the screen.
#pragma once

#include <windows.h>

#include <deque>

#include "console/keyboard.hpp"
#include "platform/win32/console_screen.hpp"

namespace korv::win32 {

class ConsoleKeyboard : public Keyboard {
 public:
  // keyboard: the console's input, or nullptr when the run has none.
  ConsoleKeyboard(HANDLE keyboard, ConsoleScreen& screen);

  bool KeyWaiting() override;
  // Waits for a key; the collected output is written and the screen brought
  // up to date first. With no
  // keyboard, or once the console has gone away, the key is Ctrl-Break, so
  // that the run ends instead of waiting for ever.
  Key ReadKey() override;
  // Discards the keys taken and those still in the console.
  void DiscardKeys() override;

 private:
  // Takes every event the console holds, without waiting.
  void TakeEvents();

  HANDLE keyboard_;
  ConsoleScreen& screen_;
  std::deque<Key> keys_;
  bool gone_ = false;
};

}  // namespace korv::win32

// A keyboard that gives the keys a test scripted, in order. Reading past the
// script is a fault of the test, never a wait.
#pragma once

#include <deque>
#include <stdexcept>
#include <string_view>

#include "console/keyboard.hpp"
#include "console/keys.hpp"

namespace korv::testing {

class ScriptedKeyboard : public Keyboard {
 public:
  bool KeyWaiting() override { return !keys.empty() && waitingLimit != 0; }
  Key ReadKey() override {
    if (keys.empty()) throw std::runtime_error("the scripted keys ran out");
    if (waitingLimit > 0) --waitingLimit;
    Key key = keys.front();
    keys.pop_front();
    ++keysRead;
    return key;
  }

  // Plain characters, each as the key that types it ('\r' is Enter).
  void Type(std::string_view text) {
    for (char c : text) keys.push_back(Key{static_cast<std::uint8_t>(c), 0});
  }
  void Press(Key key) { keys.push_back(key); }
  void PressExtended(std::uint8_t scanCode) { keys.push_back(Key{0, scanCode}); }

  std::deque<Key> keys;
  // How many of the scripted keys count as already waiting; -1: all of them.
  int waitingLimit = -1;
  int keysRead = 0;
};

}  // namespace korv::testing

// The PC keyboard as the line editor reads it. The terminal presenter, the
// browser page and the tests' scripted keyboards provide it.
#pragma once

#include <cstdint>

namespace korv {

// A key as the PC keyboard gives it: character code 0 for the extended keys,
// which their scan codes tell apart; Ctrl-Break has both codes 0.
struct Key {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Whether a key can be read at once; nothing is taken.
  virtual bool KeyWaiting() = 0;
  // The next key, waiting for one if none is there.
  virtual Key ReadKey() = 0;
  // Discards every key waiting. A keyboard that holds keys it has not
  // decoded yet (a part of an escape sequence) discards those too.
  virtual void DiscardKeys() {
    while (KeyWaiting()) ReadKey();
  }
};

}  // namespace korv

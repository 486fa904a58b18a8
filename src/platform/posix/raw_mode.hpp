// The terminal settings while the program reads keys: every byte as it is
// typed, no echo, no signal characters, no flow control.
#pragma once

#include <termios.h>

namespace korv::posix {

termios MakeRaw(termios settings);

}  // namespace korv::posix

// The Linux console (a virtual terminal of the kernel) asked through its own
// ioctls: whether a tty is one, whatever TERM says (under a multiplexer or
// over ssh TERM can say linux and the tty be a pseudo-terminal), which
// modifier keys are held, and its default colours. Elsewhere than on Linux
// no tty is one.
#pragma once

#include <cstdint>

namespace korv::posix {

bool IsLinuxConsole(int fd);

// The modifier keys held at this moment, as the key decoder's bits; none
// when the console does not tell (fd is not the caller's console).
int LinuxConsoleModifiers(int fd);

// The console's default colours as an attribute: the kernel's setting, or
// grey on black.
std::uint8_t LinuxConsoleColours();

}  // namespace korv::posix

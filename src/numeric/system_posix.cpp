#include "numeric/system_posix.hpp"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

namespace korv {

PosixSystem::PosixSystem() {
  // A reader that went away must not end the run: the byte is lost, output goes on.
  std::signal(SIGPIPE, SIG_IGN);
}

SystemVersion PosixSystem::Version() { return SystemVersion{7, 0}; }

bool PosixSystem::IsConsole(int handle) { return ::isatty(handle) == 1; }

void PosixSystem::WriteByte(std::uint8_t byte) {
  while (::write(STDOUT_FILENO, &byte, 1) < 0 && errno == EINTR) {
  }
}

int PosixSystem::ReadByte() {
  std::uint8_t byte = 0;
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
    if (got == 1) return byte;
    if (got < 0 && errno == EINTR) continue;
    return kEndOfInput;  // the end, or an error that nothing can read past
  }
}

void PosixSystem::ConsoleOut(std::uint8_t byte) { WriteByte(byte); }

void PosixSystem::FlushKeyboard() {
  if (IsConsole(STDIN_FILENO)) ::tcflush(STDIN_FILENO, TCIFLUSH);
}

void PosixSystem::ReadKeyNoEcho() { (void)ReadByte(); }

void PosixSystem::Pause() {
  timespec pause{0, 200'000'000};
  while (::nanosleep(&pause, &pause) < 0 && errno == EINTR) {
  }
}

}  // namespace korv

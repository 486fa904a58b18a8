/*
 * Wraps blocking calls on descriptors so that a signal neither loses bytes nor ends a wait early.
 */
#include "runtime/posix_io.hpp"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>

namespace korv::posix {

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    // A short write continues with the rest: 4 of 10 bytes taken leaves 6.
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (!(n < 0 && errno == EINTR)) {
      return;
    }
  }
}

int ReadOneByte(int fd) {
  std::uint8_t byte = 0;
  for (;;) {
    const ssize_t got = ::read(fd, &byte, 1);
    // Unsigned, so byte 0xFF returns 255 and never looks like -1.
    if (got == 1) return byte;
    if (got < 0 && errno == EINTR) continue;
    return -1;
  }
}

void DiscardTerminalInput(int fd) {
  if (IsTerminal(fd)) ::tcflush(fd, TCIFLUSH);
}

void PauseBriefly() {
  timespec pause{0, 200'000'000};
  // nanosleep stores the time left in pause, so an interrupted sleep resumes instead of
  // restarting.
  while (::nanosleep(&pause, &pause) < 0 && errno == EINTR) {
  }
}

// Holds for the whole process; a write then fails with EPIPE and WriteAll returns.
void IgnoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace korv::posix

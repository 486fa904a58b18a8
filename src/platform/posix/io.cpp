/*
 * Wraps descriptor calls so that signals and non-blocking descriptors stay out of the callers'
 * way: ReadSome sleeps in WaitReadable when nothing has arrived yet, and WriteAll does its own
 * polling.
 */
#include "platform/posix/io.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace korv::posix {

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

int AboveStandardStreams(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  // F_DUPFD_CLOEXEC picks the lowest free number from 3 up; the old number is closed even if that
  // fails.
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  ::close(fd);
  return moved;
}

off_t RegularFileOffset(int fd) {
  struct stat status{};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  return ::lseek(fd, 0, SEEK_CUR);
}

ssize_t ReadSome(int fd, void* buffer, std::size_t capacity) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, capacity);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // Inherited in non-blocking mode: the bytes are still to come.
      if (WaitReadable(fd, -1) < 0) return -1;
      continue;
    }
    return -1;
  }
}

int WaitReadable(int fd, int wakeFd, int timeoutMs) {
  pollfd ready[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
  if (::poll(ready, wakeFd >= 0 ? 2 : 1, timeoutMs) < 0) return errno == EINTR ? 0 : -1;
  if (wakeFd >= 0 && (ready[1].revents & POLLIN)) {
    char drain[64];
    // Reads until nothing is left, so wakeFd must be non-blocking or the last read would hang.
    while (::read(wakeFd, drain, sizeof drain) > 0) {
    }
  }
  // POLLHUP and POLLERR count as ready too, so the caller's next read meets the end or the error.
  return ready[0].revents != 0 ? 1 : 0;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{fd, POLLOUT, 0};
      ::poll(&ready, 1, 100);
    } else if (!(n < 0 && errno == EINTR)) {
      return;
    }
  }
}

bool TerminalEndsLines(int fd) {
  termios settings{};
  // ONLCR has no effect unless OPOST is on.
  return ::tcgetattr(fd, &settings) == 0 && (settings.c_oflag & OPOST) && (settings.c_oflag & ONLCR);
}

void DiscardTerminalInput(int fd) {
  if (IsTerminal(fd)) ::tcflush(fd, TCIFLUSH);
}

void PauseBriefly() {
  timespec pause{0, 200'000'000};
  // nanosleep leaves the remaining time in pause, so a signal does not lengthen the wait.
  while (::nanosleep(&pause, &pause) < 0 && errno == EINTR) {
  }
}

}  // namespace korv::posix

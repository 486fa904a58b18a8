// The output collected for standard output and the mark of a regular input
// file: what a fatal signal's handler writes, and where it leaves the file.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/io.hpp"
#include "platform/posix/signal_state.hpp"
#include "platform/posix/signals.hpp"
#include "runtime/short_copy.hpp"

namespace korv::posix::signals {
namespace {

// Puts a new mark in use, from the program and not from a handler: the spare
// copy is filled, then put in use. Before every byte of an input file: no call.
[[gnu::always_inline]] inline void SetInputMark(std::size_t outputEnd) {
  if (gShared.inputFd < 0) return;
  const int spare = 1 - gShared.markInUse.load();
  gShared.marks[spare] = InputMark{outputEnd, gShared.inputTaken.load()};
  gShared.markInUse.store(spare);
}

const InputMark& InputMarkNow() { return gShared.marks[gShared.markInUse.load()]; }

// Async-signal-safe: the bytes to a pipe or a device whose reader is still
// taking them. A full pipe is waited for while its reader makes room, and
// for a second at most while it takes nothing, so that the output of the
// input counted as used is not lost to a reader that is only slower than
// korv, and a reader that has stopped cannot hold the end back.
void WriteGivingTheReaderTime(const Destination& to, const char* bytes, std::size_t length) {
  constexpr int kPollMs = 100;
  constexpr int kIdlePolls = 10;
  std::size_t done = WriteWithoutWaiting(to, bytes, length);
  for (int idle = 0; done < length && idle < kIdlePolls;) {
    pollfd ready{to.fd, POLLOUT, 0};
    const int count = poll(&ready, 1, kPollMs);
    if (count < 0 && errno != EINTR) return;
    if (count > 0 && (ready.revents & (POLLERR | POLLHUP | POLLNVAL))) return;
    const std::size_t more = count > 0 ? WriteWithoutWaiting(to, bytes + done, length - done) : 0;
    idle = more > 0 ? 0 : idle + 1;
    done += more;
  }
}

// Waits until the descriptor has room, or reports an error.
void WaitForRoom(int fd) {
  pollfd ready{fd, POLLOUT, 0};
  while (poll(&ready, 1, -1) < 0 && errno == EINTR) {
  }
}

}  // namespace

Destination DestinationOf(int fd) {
  Destination to;
  to.fd = fd;
  struct stat status{};
  if (fd < 0 || fstat(fd, &status) != 0) return to;
  to.regularFile = S_ISREG(status.st_mode);
  const int access = fcntl(fd, F_GETFL) & O_ACCMODE;
  if (!to.regularFile && (access == O_WRONLY || access == O_RDWR)) {
    // A second open file description of the same pipe or terminal, whose
    // flags are the program's alone; only for a descriptor open for writing,
    // which it must not outdo. (None where the system has no /proc/self/fd
    // or the pipe has no reader: then the flags are switched.)
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    to.nonBlocking =
        AboveStandardStreams(open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  }
  return to;
}

void Close(Destination& destination) {
  if (destination.nonBlocking >= 0) close(destination.nonBlocking);
  destination = Destination{};
}

std::size_t WriteWithoutWaiting(const Destination& to, const char* bytes, std::size_t length) {
  if (to.fd < 0 || length == 0) return 0;
  const bool switchFlags = !to.regularFile && to.nonBlocking < 0;
  const int fd = to.nonBlocking >= 0 ? to.nonBlocking : to.fd;
  const int flags = switchFlags ? fcntl(fd, F_GETFL) : -1;
  if (flags >= 0 && !(flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = write(fd, bytes + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (flags >= 0 && !(flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags);
  return done;
}

// A terminal gets what it takes at once; a pipe's reader is given time
// (above).
void WriteCollectedNow() {
  const std::size_t from = gShared.outputStart.load();
  const std::size_t upTo =
      gShared.inputFd >= 0 ? InputMarkNow().outputEnd : gShared.outputEnd.load();
  if (upTo <= from) return;
  if (gShared.outputIsTerminal) {
    WriteWithoutWaiting(gShared.output, gShared.outputBytes + from, upTo - from);
  } else {
    WriteGivingTheReaderTime(gShared.output, gShared.outputBytes + from, upTo - from);
  }
}

void PutInputBack() {
  const long long used = InputMarkNow().used;
  if (gShared.inputFd >= 0 && used >= 0) lseek(gShared.inputFd, static_cast<off_t>(used), SEEK_SET);
}

void SetOutput(int fd) {
  Close(gShared.output);
  gShared.outputIsTerminal = IsTerminal(fd);
  gShared.output = DestinationOf(fd);
}

namespace {

// A piece of more than kShortCopyLimit bytes, or one that fills the room:
// what fits, then the output is written and the rest collected from the
// start. Apart, so that the usual piece, a few bytes long, costs no more than
// its copy.
[[gnu::noinline]] void CollectLong(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t end = gShared.outputEnd.load(std::memory_order_relaxed);
    if (end == kOutputCapacity) {
      FlushOutput();
      continue;
    }
    const std::size_t n = std::min(kOutputCapacity - end, bytes.size());
    std::memcpy(gShared.outputBytes + end, bytes.data(), n);
    gShared.outputEnd.store(end + n);
    bytes.remove_prefix(n);
  }
}

}  // namespace

void Collect(std::string_view bytes) {
  // The usual piece is far shorter than the room left. Its bytes are in place
  // before the end that shows them to a handler moves.
  const std::size_t end = gShared.outputEnd.load(std::memory_order_relaxed);
  const std::size_t n = bytes.size();
  if (n > kShortCopyLimit || n >= kOutputCapacity - end) return CollectLong(bytes);
  CopyShort(gShared.outputBytes + end, bytes.data(), n);
  gShared.outputEnd.store(end + n);
}

void FlushOutput() {
  // What is written counts as caused by the bytes taken so far.
  SetInputMark(gShared.outputEnd.load());
  const Destination& to = gShared.output;
  const int fd = to.nonBlocking >= 0 ? to.nonBlocking : to.fd;
  // A write that cannot wait (a file, or the program's own non-blocking
  // description), or one of a piece that a pipe has found room for, holds
  // the fatal signals until the bytes it took are counted as written. Only a
  // terminal reached by no description of the program's own is written
  // without: a terminal that has stopped reading would hold a signal's end
  // back.
  const bool holdSignals = to.regularFile || to.nonBlocking >= 0 || !gShared.outputIsTerminal;
  for (;;) {
    const std::size_t start = gShared.outputStart.load();
    const std::size_t end = gShared.outputEnd.load();
    if (start >= end || fd < 0) break;
    std::size_t length = end - start;
    if (!to.regularFile) {
      // At most this much goes into a pipe whole once there is room for it.
      length = std::min(length, kOutputPiece);
      if (to.nonBlocking < 0) WaitForRoom(fd);
    }
    sigset_t former;
    if (holdSignals) sigprocmask(SIG_BLOCK, &gShared.fatalSignals, &former);
    const ssize_t n = write(fd, gShared.outputBytes + start, length);
    const int error = n < 0 ? errno : 0;
    if (n > 0) gShared.outputStart.store(start + static_cast<std::size_t>(n));
    if (holdSignals) sigprocmask(SIG_SETMASK, &former, nullptr);
    if (n > 0 || error == EINTR) continue;
    if (error == EAGAIN || error == EWOULDBLOCK) {
      // The program's own description, or standard output inherited in
      // non-blocking mode.
      WaitForRoom(fd);
      continue;
    }
    EndByWriteError(n == 0 ? EIO : error);
  }
  // The bytes are written. The mark and end first: a handler in between sees
  // nothing left to write.
  SetInputMark(0);
  gShared.outputEnd.store(0);
  gShared.outputStart.store(0);
}

void SetInputFile(int fd, off_t offset) {
  gShared.inputTaken.store(static_cast<long long>(offset));
  gShared.marks[0] = gShared.marks[1] = InputMark{gShared.outputEnd.load(), offset};
  gShared.inputFd = fd;
}

void NoteInputTaken(off_t offset) {
  gShared.inputTaken.store(static_cast<long long>(offset), std::memory_order_relaxed);
}

void MarkInputUsed() {
  const std::size_t end = gShared.outputEnd.load();
  SetInputMark(end);
  if (end >= kOutputCapacity / 2) FlushOutput();
}


void EndByWriteError(int error) {
  gShared.outputEnd.store(0);
  gShared.outputStart.store(0);
  GiveBack();
  PutInputBack();
  const std::string line = std::string("korv: write error: ") + std::strerror(error) + "\n";
  WriteAll(STDERR_FILENO, line);
  _exit(1);
}

}  // namespace korv::posix::signals

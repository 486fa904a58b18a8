// The output collected for standard output and the mark of a regular input
// file: what a fatal signal's handler writes, and where it leaves the file.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/io.hpp"
#include "platform/posix/signal_state.hpp"
#include "platform/posix/signals.hpp"

namespace korv::posix::signals {
namespace {

// Puts a new mark in use, from the program and not from a handler: the spare
// copy is filled, then put in use.
void SetInputMark(std::size_t outputEnd) {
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
void WriteGivingTheReaderTime(int fd, const char* bytes, std::size_t length) {
  constexpr int kPollMs = 100;
  constexpr int kIdlePolls = 10;
  std::size_t done = WriteWithoutWaiting(fd, bytes, length);
  for (int idle = 0; done < length && idle < kIdlePolls;) {
    pollfd ready{fd, POLLOUT, 0};
    const int count = poll(&ready, 1, kPollMs);
    if (count < 0 && errno != EINTR) return;
    if (count > 0 && (ready.revents & (POLLERR | POLLHUP | POLLNVAL))) return;
    const std::size_t more = count > 0 ? WriteWithoutWaiting(fd, bytes + done, length - done) : 0;
    idle = more > 0 ? 0 : idle + 1;
    done += more;
  }
}

}  // namespace

std::size_t WriteWithoutWaiting(int fd, const char* bytes, std::size_t length) {
  if (fd < 0 || length == 0) return 0;
  const int flags = fcntl(fd, F_GETFL);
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
  const std::size_t from =
      gShared.outputWriting ? gShared.writingEnd.load() : gShared.outputStart.load();
  const std::size_t upTo =
      gShared.inputFd >= 0 ? InputMarkNow().outputEnd : gShared.outputEnd.load();
  if (upTo <= from) return;
  if (gShared.outputIsTerminal) {
    WriteWithoutWaiting(gShared.outputFd, gShared.output + from, upTo - from);
  } else {
    WriteGivingTheReaderTime(gShared.outputFd, gShared.output + from, upTo - from);
  }
}

void PutInputBackNow() {
  const long long used = InputMarkNow().used;
  if (gShared.inputFd >= 0 && used >= 0) lseek(gShared.inputFd, static_cast<off_t>(used), SEEK_SET);
}

void SetOutput(int fd) {
  struct stat status{};
  gShared.outputInPieces = fstat(fd, &status) != 0 || !S_ISREG(status.st_mode);
  gShared.outputIsTerminal = isatty(fd) == 1;
  gShared.outputFd = fd;
}

namespace {

// Bytes that fill the room: what fits, then the output is written and the
// rest collected from the start. Apart, so that the usual piece costs no more
// than its copy.
[[gnu::noinline]] void CollectFillingTheRoom(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t end = gShared.outputEnd.load(std::memory_order_relaxed);
    if (end == kOutputCapacity) {
      FlushOutput();
      continue;
    }
    const std::size_t n = std::min(kOutputCapacity - end, bytes.size());
    std::memcpy(gShared.output + end, bytes.data(), n);
    gShared.outputEnd.store(end + n);
    bytes.remove_prefix(n);
  }
}

}  // namespace

void Collect(std::string_view bytes) {
  // The usual piece is far shorter than the room left. Its bytes are in place
  // before the end that shows them to a handler moves.
  const std::size_t end = gShared.outputEnd.load(std::memory_order_relaxed);
  if (bytes.size() >= kOutputCapacity - end) return CollectFillingTheRoom(bytes);
  std::memcpy(gShared.output + end, bytes.data(), bytes.size());
  gShared.outputEnd.store(end + bytes.size());
}

void FlushOutput() {
  // What is written counts as caused by the bytes taken so far.
  SetInputMark(gShared.outputEnd.load());
  for (;;) {
    const std::size_t start = gShared.outputStart.load();
    const std::size_t end = gShared.outputEnd.load();
    if (start >= end || gShared.outputFd < 0) break;
    std::size_t length = end - start;
    if (gShared.outputInPieces) {
      // Once there is room a piece goes in whole, so that a signal meets it
      // either before the write, and writes it itself, or after.
      length = std::min(length, kOutputPiece);
      pollfd ready{gShared.outputFd, POLLOUT, 0};
      while (poll(&ready, 1, -1) < 0 && errno == EINTR) {
      }
    }
    gShared.writingEnd.store(start + length);
    gShared.outputWriting = 1;
    const ssize_t n = write(gShared.outputFd, gShared.output + start, length);
    if (n > 0) gShared.outputStart.store(start + static_cast<std::size_t>(n));
    gShared.outputWriting = 0;
    if (n > 0) {
      continue;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      // Standard output was inherited in non-blocking mode.
      pollfd ready{gShared.outputFd, POLLOUT, 0};
      poll(&ready, 1, -1);
    } else if (n < 0 && errno == EPIPE) {
      EndByBrokenPipe();
    } else {
      break;  // a full disk and the like: these bytes are lost
    }
  }
  // The bytes are written or lost. The mark and end first: a handler in
  // between sees nothing left to write.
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

void PutInputBack() { PutInputBackNow(); }

void EndByBrokenPipe() {
  gShared.outputEnd.store(0);
  gShared.outputStart.store(0);
  GiveBack();
  PutInputBackNow();
  constexpr std::string_view kLine = "korv: write error: Broken pipe\n";
  [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, kLine.data(), kLine.size());
  _exit(1);
}

}  // namespace korv::posix::signals

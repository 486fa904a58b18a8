#include "platform/posix/signals.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/io.hpp"

namespace korv::posix::signals {
namespace {

// The collected output. Room for what the bytes of a whole turn cause (the
// longest report of moves is some 3 KB) and far more: it is written once
// half full at the next byte asked for, and at every wait.
constexpr std::size_t kOutputCapacity = 65536;
// A write of at most this many bytes to a pipe is all or nothing, and does
// not wait once poll found room.
constexpr std::size_t kOutputPiece = PIPE_BUF;

static_assert(std::atomic<std::size_t>::is_always_lock_free);
static_assert(std::atomic<long long>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

// For input from a regular file: how much of the collected output the bytes
// used caused, and the offset just after them.
struct InputMark {
  std::size_t outputEnd = 0;
  long long used = -1;
};

// Plain data, set up before the handlers can see it. The collected output is
// output[start, end): the bytes are stored before end is published, and start
// moves on only after a write took the bytes, so a handler at any moment
// writes each byte once.
struct Shared {
  int outputFd = -1;
  // Writes to it go in pieces, each once there is room for it (a pipe, a
  // terminal); a regular file takes all at once.
  bool outputInPieces = false;
  // A terminal: a handler never waits for it, since one that has stopped
  // reading would hold the end back.
  bool outputIsTerminal = false;
  char output[kOutputCapacity] = {};
  std::atomic<std::size_t> outputStart{0};
  std::atomic<std::size_t> outputEnd{0};
  // A write of output[start, writingEnd) is under way: the system may have
  // taken those bytes already (a write that a signal meets after it copied
  // them still completes), so a handler does not write them again.
  volatile std::sig_atomic_t outputWriting = 0;
  std::atomic<std::size_t> writingEnd{0};

  // A regular input file: the offset after the last byte the program took,
  // and two copies of the mark, one in use, so that a handler never reads
  // half of one.
  int inputFd = -1;
  std::atomic<long long> inputTaken{-1};
  InputMark marks[2] = {};
  std::atomic<int> markInUse{0};

  volatile std::sig_atomic_t taken = 0;    // between Take and GiveBack
  volatile std::sig_atomic_t holding = 0;  // taken and not given back for a stop
  volatile std::sig_atomic_t sending = 0;
  int terminalIn = -1;
  int terminalOut = -1;
  bool haveSettings = false;
  termios saved{};
  termios raw{};
  // Two copies of the restore bytes: a new text goes into the one not in use
  // and then becomes the one in use, so a handler never reads half of it.
  char restoreBytes[2][128] = {};
  std::size_t restoreLength[2] = {};
  std::atomic<int> restoreInUse{0};

  int wakeRead = -1;
  int wakeWrite = -1;
  volatile std::sig_atomic_t resized = 0;
  volatile std::sig_atomic_t continued = 0;
  volatile std::sig_atomic_t interrupted = 0;
};
Shared gShared;

// The dispositions found at Install, and which signals got a handler.
struct sigaction gFormer[NSIG];
bool gHandled[NSIG] = {};
bool gInstalled = false;
bool gInstalledByTake = false;

// Signals whose default action does not end the process, and the two that
// cannot be caught.
bool EndsByDefault(int signal) {
  switch (signal) {
    case SIGKILL:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGCONT:
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH:
      return false;
    default:
      return true;
  }
}

// Sets the handler (with every signal held while it runs, or none); former,
// if given, receives the disposition it replaces. 0, or -1 on failure.
int SetAction(int signal, void (*handler)(int), bool blockAll,
              struct sigaction* former = nullptr) {
  struct sigaction action{};
  action.sa_handler = handler;
  if (blockAll) {
    sigfillset(&action.sa_mask);
  } else {
    sigemptyset(&action.sa_mask);
  }
  action.sa_flags = SA_RESTART;
  return sigaction(signal, &action, former);
}

// Async-signal-safe: the bytes the descriptor takes now, without waiting for
// a stalled reader or terminal; the count taken. The descriptor's flags are
// put back.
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

// Whether the terminal's settings are ours to change: the process is in its
// foreground group, or it is not the process's controlling terminal.
bool InForeground(int fd) {
  const pid_t group = tcgetpgrp(fd);
  return group < 0 || group == getpgrp();
}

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

// Async-signal-safe: the output collected and not yet written, where input
// comes from a regular file only what the bytes used caused. A terminal gets
// what it takes at once; a pipe's reader is given time (above).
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

// Async-signal-safe: the saved settings, where they are the program's to
// change.
void RestoreSettingsNow() {
  if (gShared.haveSettings && InForeground(gShared.terminalIn)) {
    tcsetattr(gShared.terminalIn, TCSANOW, &gShared.saved);
  }
}

// Async-signal-safe: the restore bytes, without waiting, after a CAN that
// ends an escape sequence the handler may have cut in two. A terminal that
// has stopped reading may have no room for them: then what it has not read
// yet of the pictures is dropped, and they go in after a CAN again, since the
// terminal may have stopped in the middle of a sequence.
void SendRestoreNow() {
  const int fd = gShared.terminalOut;
  const int inUse = gShared.restoreInUse.load();
  char bytes[1 + sizeof gShared.restoreBytes[0]];
  bytes[0] = '\x18';
  std::memcpy(bytes + 1, gShared.restoreBytes[inUse], gShared.restoreLength[inUse]);
  const std::size_t length = 1 + gShared.restoreLength[inUse];
  const std::size_t from = gShared.sending ? 0 : 1;
  if (WriteWithoutWaiting(fd, bytes + from, length - from) == length - from) return;
  if (!InForeground(fd)) return;
  tcflush(fd, TCOFLUSH);
  WriteWithoutWaiting(fd, bytes, length);
}

// Async-signal-safe: the restore bytes, without waiting, and the saved
// settings.
void GiveBackNow() {
  if (!gShared.holding) return;
  gShared.holding = 0;
  if (gShared.terminalOut >= 0) SendRestoreNow();
  RestoreSettingsNow();
}

// Async-signal-safe: stops the process as the system stops a background job
// that sets its terminal, by SIGTTOU's default action, where that is in force
// and the signal not held; returns once the process is continued, or at once
// where the system drops the stop (a group with no job-control parent).
void StopAsABackgroundJob() {
  struct sigaction action{};
  sigset_t held;
  if (sigaction(SIGTTOU, nullptr, &action) != 0 || (action.sa_flags & SA_SIGINFO) ||
      action.sa_handler != SIG_DFL || sigprocmask(SIG_SETMASK, nullptr, &held) != 0 ||
      sigismember(&held, SIGTTOU)) {
    return;
  }
  raise(SIGTTOU);
}

// Async-signal-safe: the raw settings again and a redraw asked for, once the
// program is in the foreground. Continued in the background (the shell's bg,
// a SIGCONT from outside) it cannot have its terminal, and it stops again as
// a background job that wants its terminal does: the fg that continues it
// then finds it drawing at once. Where that stop does not happen, the
// terminal stays given back until a continue finds the program in front.
void TakeBackNow() {
  if (!gShared.taken) return;
  if (gShared.haveSettings) {
    if (!InForeground(gShared.terminalIn)) StopAsABackgroundJob();
    if (!InForeground(gShared.terminalIn)) return;
    tcsetattr(gShared.terminalIn, TCSANOW, &gShared.raw);
  }
  gShared.holding = 1;
  gShared.continued = 1;
}

void PutInputBackNow() {
  const long long used = InputMarkNow().used;
  if (gShared.inputFd >= 0 && used >= 0) lseek(gShared.inputFd, static_cast<off_t>(used), SEEK_SET);
}

void Wake() {
  if (gShared.wakeWrite >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = write(gShared.wakeWrite, &byte, 1);
  }
}

// The signal's own default action, taken now: the handler's disposition is
// replaced by the default and the signal let through. Returns only where that
// action lets the process go on (a stop that was continued, or dropped).
void RaiseWithDefault(int signal) {
  SetAction(signal, SIG_DFL, false);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
}

[[noreturn]] void EndWithDefault(int signal) {
  RaiseWithDefault(signal);
  _exit(128 + signal);  // a signal whose default is to end always ends; this is not reached
}

void OnFatalSignal(int signal) {
  WriteCollectedNow();
  GiveBackNow();
  PutInputBackNow();
  // The signal's own action ends the process with its usual status.
  EndWithDefault(signal);
}

void OnContinue(int) {
  const int savedErrno = errno;
  TakeBackNow();
  if (gShared.continued) Wake();
  errno = savedErrno;
}

void OnStop(int) {
  const int savedErrno = errno;
  GiveBackNow();
  // Stopped by SIGTSTP's own action, as the shell expects of a job. Where the
  // system drops it (a process group with no job-control parent) the call
  // returns at once, and the program takes the terminal back and goes on.
  RaiseWithDefault(SIGTSTP);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_BLOCK, &set, nullptr);
  SetAction(SIGTSTP, OnStop, false);
  TakeBackNow();
  if (gShared.continued) Wake();
  errno = savedErrno;
}

void OnResize(int) {
  const int savedErrno = errno;
  gShared.resized = 1;
  Wake();
  errno = savedErrno;
}

void OnInterrupt(int) {
  const int savedErrno = errno;
  gShared.interrupted = 1;
  Wake();
  errno = savedErrno;
}

void AtExit() {
  FlushOutput();
  GiveBackNow();
}

void OpenWakePipe() {
  if (gShared.wakeRead >= 0) return;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  // A closed standard stream is not taken by the pipe: the program would
  // read its own wake bytes as keys, or write its dialogue into the pipe.
  ends[0] = AboveStandardStreams(ends[0]);
  ends[1] = AboveStandardStreams(ends[1]);
  if (ends[0] < 0 || ends[1] < 0) {
    for (const int end : ends) {
      if (end >= 0) close(end);
    }
    return;
  }
  gShared.wakeRead = ends[0];
  gShared.wakeWrite = ends[1];
}

// The handler replaces the disposition found, which is put back at once when
// it was not the default. The caller holds every signal meanwhile: one that
// comes in between waits, and setting it ignored again discards it.
void InstallOne(int signal, void (*handler)(int), bool blockAll) {
  if (SetAction(signal, handler, blockAll, &gFormer[signal]) != 0) return;
  const bool atDefault =
      !(gFormer[signal].sa_flags & SA_SIGINFO) && gFormer[signal].sa_handler == SIG_DFL;
  if (!atDefault) {
    sigaction(signal, &gFormer[signal], nullptr);
    return;
  }
  gHandled[signal] = true;
}

}  // namespace

void Install(bool breakOnInterrupt) {
  if (gInstalled) return;
  OpenWakePipe();
  sigset_t all;
  sigset_t former;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &former);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (!EndsByDefault(signal)) continue;
    if (signal == SIGINT && breakOnInterrupt) {
      InstallOne(signal, OnInterrupt, false);
    } else {
      InstallOne(signal, OnFatalSignal, true);
    }
  }
  InstallOne(SIGTSTP, OnStop, false);
  InstallOne(SIGCONT, OnContinue, false);
  InstallOne(SIGWINCH, OnResize, false);
  sigprocmask(SIG_SETMASK, &former, nullptr);
  gInstalled = true;
  static const bool atExitRegistered = std::atexit(AtExit) == 0;
  (void)atExitRegistered;
}

void Uninstall() {
  GiveBack();
  if (!gInstalled) return;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (gHandled[signal]) sigaction(signal, &gFormer[signal], nullptr);
    gHandled[signal] = false;
  }
  gInstalled = false;
}

void SetOutput(int fd) {
  struct stat status{};
  gShared.outputInPieces = fstat(fd, &status) != 0 || !S_ISREG(status.st_mode);
  gShared.outputIsTerminal = isatty(fd) == 1;
  gShared.outputFd = fd;
}

void Collect(std::string_view bytes) {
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

void Take(const TakenTerminal& taken) {
  if (!gInstalled) {
    Install();
    gInstalledByTake = true;
  }
  gShared.holding = 0;
  gShared.taken = 0;
  gShared.terminalIn = taken.inputFd;
  gShared.terminalOut = taken.outputFd;
  gShared.haveSettings = taken.haveSettings;
  gShared.saved = taken.saved;
  gShared.raw = taken.raw;
  SetRestoreBytes(taken.restoreBytes);
  gShared.resized = 0;
  gShared.continued = 0;
  gShared.taken = 1;
  gShared.holding = 1;
}

void SetRestoreBytes(std::string_view restoreBytes) {
  const int spare = 1 - gShared.restoreInUse.load();
  gShared.restoreLength[spare] = std::min(restoreBytes.size(), sizeof gShared.restoreBytes[spare]);
  std::memcpy(gShared.restoreBytes[spare], restoreBytes.data(), gShared.restoreLength[spare]);
  gShared.restoreInUse.store(spare);
}

void GiveBack() {
  if (!gShared.taken) return;
  if (gShared.holding && gShared.terminalOut >= 0) {
    // At the program's own end the restore bytes wait for a slow terminal; a
    // signal meanwhile gives the terminal back itself, after a CAN.
    const Sending sending;
    const int inUse = gShared.restoreInUse.load();
    WriteAll(gShared.terminalOut,
             std::string_view(gShared.restoreBytes[inUse], gShared.restoreLength[inUse]));
  }
  // No signal between the end of holding and the settings put back.
  sigset_t all;
  sigset_t former;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &former);
  if (gShared.holding) {
    gShared.holding = 0;
    RestoreSettingsNow();
  }
  gShared.taken = 0;
  sigprocmask(SIG_SETMASK, &former, nullptr);
  if (gInstalledByTake) {
    gInstalledByTake = false;
    Uninstall();
  }
}

bool Holding() { return gShared.holding != 0; }

Sending::Sending() { gShared.sending = 1; }
Sending::~Sending() { gShared.sending = 0; }

int WakeFd() { return gShared.wakeRead; }

bool TakeResized() {
  if (!gShared.resized) return false;
  gShared.resized = 0;
  return true;
}

bool TakeContinued() {
  if (!gShared.continued) return false;
  gShared.continued = 0;
  return true;
}

bool TakeInterrupted() {
  if (!gShared.interrupted) return false;
  gShared.interrupted = 0;
  return true;
}

}  // namespace korv::posix::signals

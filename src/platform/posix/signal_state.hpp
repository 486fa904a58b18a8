// What the signal handlers share with the program, private to the three
// files of the signal path: the collected output with the input file's mark
// (collected_output.cpp), the terminal hold (terminal_hold.cpp), and the
// dispositions, the handlers and the wake pipe (signal_handlers.cpp). The
// state is plain data with one owner, set up before a handler can see it;
// the functions named ...Now are async-signal-safe, for the handlers.
#pragma once

#include <atomic>
#include <csignal>
#include <cstddef>

#include <limits.h>
#include <termios.h>

namespace korv::posix::signals {

// The collected output. Room for what the bytes of a whole turn cause (the
// longest report of moves is some 3 KB) and far more: it is written once
// half full at the next byte asked for, and at every wait.
inline constexpr std::size_t kOutputCapacity = 65536;
// A write of at most this many bytes to a pipe is all or nothing, and does
// not wait once poll found room.
inline constexpr std::size_t kOutputPiece = PIPE_BUF;

static_assert(std::atomic<std::size_t>::is_always_lock_free);
static_assert(std::atomic<long long>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

// For input from a regular file: how much of the collected output the bytes
// used caused, and the offset just after them.
struct InputMark {
  std::size_t outputEnd = 0;
  long long used = -1;
};

// Where a handler writes without waiting. A pipe or a terminal is written
// through an open file description of the program's own in non-blocking mode
// (nonBlocking), so that no flag of the one it shares with others (the
// shell's terminal) is ever changed, whatever ends the program; where none
// could be opened, the descriptor's own flags are switched for the write.
// A regular file never waits for a reader and is written as it is.
struct Destination {
  int fd = -1;
  int nonBlocking = -1;
  bool regularFile = false;
};

// The collected output is output[start, end): the bytes are stored before
// end is published, and start moves on only once a write took the bytes,
// with the fatal signals held from the write to the move, so a handler at
// any moment writes each byte once.
struct Shared {
  Destination output;
  // A terminal: a handler never waits for it, since one that has stopped
  // reading would hold the end back.
  bool outputIsTerminal = false;
  char outputBytes[kOutputCapacity] = {};
  std::atomic<std::size_t> outputStart{0};
  std::atomic<std::size_t> outputEnd{0};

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
  Destination terminalOut;
  bool haveSettings = false;
  termios saved{};
  termios raw{};
  // Which of the two copies of the restore bytes is in use (terminal_hold.cpp).
  std::atomic<int> restoreInUse{0};
  // The bytes the terminal's line mode had queued when the terminal was
  // taken last, and its input flags then (typedAheadNew: not told yet).
  volatile std::sig_atomic_t typedAheadNew = 0;
  int typedAheadCount = 0;
  tcflag_t typedAheadFlags = 0;

  int wakeRead = -1;
  int wakeWrite = -1;
  volatile std::sig_atomic_t resized = 0;
  volatile std::sig_atomic_t continued = 0;
  volatile std::sig_atomic_t interrupted = 0;

  // The handlers are installed (by Install, or by Take for itself), and the
  // signals that end the program by a handler, which are held while the stop
  // and continue handlers run and while a piece of output is written.
  bool installed = false;
  sigset_t fatalSignals{};
};
extern Shared gShared;

// The destination of the descriptor, with a non-blocking description of its
// own where it is no regular file; Close closes that one.
Destination DestinationOf(int fd);
void Close(Destination& destination);

// The bytes the destination takes now, without waiting for a stalled reader
// or terminal; the count taken.
std::size_t WriteWithoutWaiting(const Destination& to, const char* bytes, std::size_t length);

// collected_output.cpp: the output collected and not yet written, where input
// comes from a regular file only what the bytes used caused (the file's
// offset is set just after them by PutInputBack, signals.hpp).
void WriteCollectedNow();

// terminal_hold.cpp: the restore bytes and the saved settings, where the
// terminal is held; and the raw settings again once a continue finds the
// program in front.
void GiveBackNow();
void TakeBackNow();

// signal_handlers.cpp: makes a wait for input return; and stops the process
// by the stop signal's own action (returning once it is continued, or at
// once where the system drops the stop), the program's handler for it, if it
// has one, in place again afterwards.
void Wake();
void StopByDefault(int signal);
// Whether a signal that ends the program is pending, held by a handler.
bool FatalSignalPending();
// signal_handlers.cpp: stops the process as the system stops a background
// job that sets its terminal, by SIGTTOU's default action, where that is the
// action the program was started with and the signal is not held; returns
// once the process is continued, or at once where the system drops the stop.
void StopAsABackgroundJob();

}  // namespace korv::posix::signals

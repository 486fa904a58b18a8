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
// Room for the restore bytes; the terminal's give-back is far shorter.
inline constexpr std::size_t kRestoreCapacity = 128;

static_assert(std::atomic<std::size_t>::is_always_lock_free);
static_assert(std::atomic<long long>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

// For input from a regular file: how much of the collected output the bytes
// used caused, and the offset just after them.
struct InputMark {
  std::size_t outputEnd = 0;
  long long used = -1;
};

// The collected output is output[start, end): the bytes are stored before
// end is published, and start moves on only after a write took the bytes, so
// a handler at any moment writes each byte once.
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
  char restoreBytes[2][kRestoreCapacity] = {};
  std::size_t restoreLength[2] = {};
  std::atomic<int> restoreInUse{0};

  int wakeRead = -1;
  int wakeWrite = -1;
  volatile std::sig_atomic_t resized = 0;
  volatile std::sig_atomic_t continued = 0;
  volatile std::sig_atomic_t interrupted = 0;

  // The handlers are installed (by Install, or by Take for itself).
  bool installed = false;
};
extern Shared gShared;

// The bytes the descriptor takes now, without waiting for a stalled reader
// or terminal; the count taken. The descriptor's flags are put back.
std::size_t WriteWithoutWaiting(int fd, const char* bytes, std::size_t length);

// collected_output.cpp: the output collected and not yet written, where input
// comes from a regular file only what the bytes used caused; and the file's
// offset set just after the bytes used.
void WriteCollectedNow();
void PutInputBackNow();

// terminal_hold.cpp: the restore bytes and the saved settings, where the
// terminal is held; and the raw settings again once a continue finds the
// program in front.
void GiveBackNow();
void TakeBackNow();

// signal_handlers.cpp: makes a wait for input return.
void Wake();

}  // namespace korv::posix::signals

#include "platform/posix/tty_link.hpp"

#include <algorithm>
#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/posix/io.hpp"
#include "platform/posix/linux_console.hpp"
#include "platform/posix/raw_mode.hpp"
#include "platform/posix/signals.hpp"

namespace korv::posix {

namespace {

// The bytes the terminal's line mode queued before it was taken went through
// its input processing, and a line end typed ahead may have been turned
// around: with ICRNL each Enter became a line feed. What was typed is
// decided from the flags that were in force. A line feed then came from an
// Enter or from a Ctrl-J, which cannot be told apart afterwards; it is taken
// as the Enter, which is what a player types (Ctrl-J does nothing in the line
// editor). With INLCR as well the two were swapped, and swapping back is
// exact. A carriage return that INLCR made of a line feed stays the Enter it
// now is, and one that IGNCR dropped is gone; with IGNCR a line feed was
// typed as such.
TypedAheadTurn TypedAheadTurnOf(tcflag_t inputFlags) {
  TypedAheadTurn turn;
  if ((inputFlags & ICRNL) && !(inputFlags & IGNCR)) {
    turn.lineFeedWasEnter = true;
    turn.enterWasLineFeed = (inputFlags & INLCR) != 0;
  }
  return turn;
}

bool WindowSizeOf(int fd, int& rows, int& columns) {
  winsize size{};
  if (fd < 0 || ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return false;
  }
  rows = size.ws_row;
  columns = size.ws_col;
  return true;
}

}  // namespace

TtyLink::TtyLink(int inputFd, int outputFd, bool ownsOutput)
    : inputFd_(inputFd),
      outputFd_(outputFd),
      ownsOutput_(ownsOutput),
      linuxConsole_(IsLinuxConsole(inputFd >= 0 ? inputFd : outputFd)) {}

TtyLink::~TtyLink() {
  GiveBack();
  if (ownsOutput_ && outputFd_ >= 0) close(outputFd_);
}

void TtyLink::Take(std::string_view restoreBytes) {
  if (inputFd_ < 0 && outputFd_ < 0) return;
  signals::TakenTerminal taken;
  taken.inputFd = inputFd_;
  taken.outputFd = outputFd_;
  taken.restoreBytes = restoreBytes;
  taken.haveSettings = inputFd_ >= 0 && tcgetattr(inputFd_, &taken.saved) == 0;
  if (taken.haveSettings) taken.raw = MakeRaw(taken.saved);
  // A terminal whose keys cannot be read raw is read no more: the run ends
  // as when the terminal has gone, rather than take keys that its line mode
  // holds back and echoes.
  if (!signals::Take(taken)) inputGone_ = true;
  taken_ = true;
}

void TtyLink::NoteTypedAhead() {
  int count = 0;
  tcflag_t inputFlags = 0;
  if (!signals::TakeTypedAhead(count, inputFlags)) return;
  typedAhead_ = count;
  typedAheadTurn_ = TypedAheadTurnOf(inputFlags);
}

void TtyLink::TurnTypedAheadBack(char* bytes, int count) {
  const int turned = std::min(count, typedAhead_);
  typedAhead_ -= turned;
  for (int i = 0; i < turned; ++i) {
    if (bytes[i] == '\n' && typedAheadTurn_.lineFeedWasEnter) {
      bytes[i] = '\r';
    } else if (bytes[i] == '\r' && typedAheadTurn_.enterWasLineFeed) {
      bytes[i] = '\n';
    }
  }
}

void TtyLink::UpdateRestoreBytes(std::string_view restoreBytes) {
  if (taken_) signals::SetRestoreBytes(restoreBytes);
}

bool TtyLink::LineFeedReturns() const {
  return outputFd_ >= 0 && TerminalEndsLines(outputFd_);
}

int TtyLink::HeldModifiers() {
  return linuxConsole_ && inputFd_ >= 0 ? LinuxConsoleModifiers(inputFd_) : 0;
}

void TtyLink::GiveBack() {
  if (!taken_) return;
  signals::GiveBack();
  taken_ = false;
}

void TtyLink::Send(std::string_view bytes) {
  // While the terminal is given back for a stop, nothing is drawn; the
  // continue draws the whole screen again.
  if (outputFd_ < 0 || bytes.empty() || !signals::Holding()) return;
  // A signal that ends the program is not held back by a write to a terminal
  // that has stopped reading: its handler gives the terminal back at once.
  const signals::Sending sending;
  WriteAll(outputFd_, bytes);  // a terminal gone shows nothing more
}

int TtyLink::Receive(char* buffer, int capacity, int timeoutMs) {
  if (inputFd_ < 0 || inputGone_) return -1;
  // What was collected for standard output is written before any wait for
  // a key, so that a redirected dialogue is in its file while korv waits.
  if (timeoutMs != 0) signals::FlushOutput();
  const int ready = WaitReadable(inputFd_, signals::WakeFd(), timeoutMs);
  if (ready < 0) {
    inputGone_ = true;
    return -1;
  }
  if (ready == 0) return 0;
  // Readable, at its end or in error: the read tells which. The keys that
  // the last take of the terminal found queued come first.
  const signals::HoldingStops holdingStops;
  NoteTypedAhead();
  const ssize_t n = read(inputFd_, buffer, static_cast<std::size_t>(capacity));
  if (n > 0) {
    TurnTypedAheadBack(buffer, static_cast<int>(n));
    return static_cast<int>(n);
  }
  if (n == 0 || (errno != EINTR && errno != EAGAIN)) inputGone_ = true;
  return n == 0 ? -1 : 0;
}

void TtyLink::DiscardInput() {
  const signals::HoldingStops holdingStops;
  if (inputFd_ >= 0) tcflush(inputFd_, TCIFLUSH);
  NoteTypedAhead();
  typedAhead_ = 0;
}

bool TtyLink::WindowSize(int& rows, int& columns) {
  return WindowSizeOf(outputFd_ >= 0 ? outputFd_ : inputFd_, rows, columns);
}

terminal::LinkEvents TtyLink::TakeEvents() {
  terminal::LinkEvents events;
  events.continued = signals::TakeContinued();
  events.resized = signals::TakeResized();
  return events;
}

std::unique_ptr<TtyLink> OpenTty(bool inputIsTerminal, bool outputIsTerminal) {
  const int inputFd = inputIsTerminal ? STDIN_FILENO : -1;
  int outputFd = outputIsTerminal ? STDOUT_FILENO : -1;
  bool ownsOutput = false;
  if (!outputIsTerminal && inputIsTerminal) {
    // The texts go to the file; the screen is the keyboard's terminal.
    if (const char* name = ttyname(STDIN_FILENO)) {
      outputFd = AboveStandardStreams(open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC));
      ownsOutput = outputFd >= 0;
    }
  }
  return std::make_unique<TtyLink>(inputFd, outputFd, ownsOutput);
}

}  // namespace korv::posix

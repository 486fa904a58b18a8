/*
 * Runs a PC text screen and keyboard on a Unix terminal. Display calls change only the cells in
 * wanted_; Sync has renderer_ turn them into bytes and WriteOut sends those. Input goes the other
 * way: ReadInput feeds raw bytes to decoder_, DecodeKeys moves finished keys into keys_, and
 * ReadKey takes them from the front. Signal handlers work on gShared, which TakeTerminal fills
 * before installing them; they set flags that the next Sync acts on, and a byte in a pipe ends a
 * wait for input. Restore draws a last time, gives the terminal back and then restores the former
 * signal dispositions.
 */
#include "console/terminal/terminal.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace korv::terminal {
namespace {

// What the signal handlers need to give the terminal back and take it again.
// A handler reaches nothing else, so this is the one place the running
// terminal is known process-wide; it holds plain data set up before the
// handlers are installed.
struct SignalShared {
  volatile std::sig_atomic_t active = 0;  // the terminal is taken and not yet given back
  int inputFd = -1;
  int outputFd = -1;
  bool haveSettings = false;
  termios saved{};
  termios raw{};
  char restoreBytes[128] = {};
  std::size_t restoreLength = 0;
  int wakeRead = -1;
  int wakeWrite = -1;
  volatile std::sig_atomic_t resized = 0;
  volatile std::sig_atomic_t continued = 0;
};
SignalShared gShared;

constexpr std::array<int, 8> kFatalSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT,
                                              SIGABRT, SIGSEGV, SIGBUS, SIGFPE};
// Restore puts back gFormer for each signal of both lists, so a signal added here must also be
// installed in InstallSignalHandlers.
constexpr std::array<int, 3> kOtherSignals = {SIGTSTP, SIGCONT, SIGWINCH};
// The dispositions found at start, put back at the end.
struct sigaction gFormer[NSIG];

// Works on a copy, so the saved settings stay as found. With ISIG off, Ctrl-C arrives as a byte
// instead of raising SIGINT; with ICANON off, bytes arrive without waiting for Enter. Output
// processing is left as it was.
termios MakeRaw(termios settings) {
  settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                             ICRNL | IXON | IXOFF | IXANY | INPCK);
#ifdef IUCLC
  settings.c_iflag &= ~static_cast<tcflag_t>(IUCLC);
#endif
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // A read returns as soon as one byte is there, with no timer between bytes; the wait for a bare
  // Esc is timed in ReadKey instead.
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

// Async-signal-safe: writes the fixed restore bytes and puts the saved
// settings back.
void GiveBack() {
  // Does nothing once active is cleared, so the exit handler can follow Restore without writing
  // the bytes twice. It does not clear active itself, because OnStop needs it set to take the
  // terminal again.
  if (!gShared.active) return;
  if (gShared.outputFd >= 0) {
    std::size_t done = 0;
    while (done < gShared.restoreLength) {
      const ssize_t n = write(gShared.outputFd, gShared.restoreBytes + done, gShared.restoreLength - done);
      if (n < 0 && errno == EINTR) continue;
      // A failed write ends only the restore bytes; the saved settings are still put back below.
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
  }
  if (gShared.haveSettings) tcsetattr(gShared.inputFd, TCSANOW, &gShared.saved);
}

void TakeBack() {
  if (gShared.haveSettings) tcsetattr(gShared.inputFd, TCSANOW, &gShared.raw);
}

void Wake() {
  if (gShared.wakeWrite >= 0) {
    const char byte = 0;
    // The result does not matter: if the pipe is full, the bytes already in it will wake the
    // reader.
    [[maybe_unused]] const ssize_t n = write(gShared.wakeWrite, &byte, 1);
  }
}

void SetHandler(int signal, void (*handler)(int)) {
  struct sigaction action{};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

void RaiseWithDefault(int signal) {
  SetHandler(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  // The signal is blocked while its handler runs, so raise would otherwise leave it pending until
  // the handler returned.
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
}

void OnFatalSignal(int signal) {
  GiveBack();
  gShared.active = 0;
  // The signal's own action ends the process with its usual status.
  RaiseWithDefault(signal);
}

void OnContinue(int) {
  // The interrupted code may be between a failed call and its look at errno, as in WriteOut, so
  // the handler must leave errno unchanged.
  const int savedErrno = errno;
  if (gShared.active) {
    TakeBack();
    gShared.continued = 1;
    Wake();
  }
  errno = savedErrno;
}

void OnStop(int) {
  const int savedErrno = errno;
  GiveBack();
  RaiseWithDefault(SIGTSTP);  // the process stops here until continued
  // RaiseWithDefault replaced this handler with the default action, so it has to be set again for
  // the next stop.
  SetHandler(SIGTSTP, OnStop);
  OnContinue(SIGCONT);
  errno = savedErrno;
}

void OnResize(int) {
  const int savedErrno = errno;
  gShared.resized = 1;
  Wake();
  errno = savedErrno;
}

void GiveBackAtExit() { GiveBack(); gShared.active = 0; }

// Holds the signals that would write to the terminal while bytes of a
// sequence are being written, so that no sequence is cut in two.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kFatalSignals) {
      // A fault raised by the running code while its signal is blocked ends the process without
      // the handler, and the terminal would stay raw, so these three are left open.
      if (signal != SIGSEGV && signal != SIGBUS && signal != SIGFPE) sigaddset(&set, signal);
    }
    for (const int signal : kOtherSignals) sigaddset(&set, signal);
    sigprocmask(SIG_BLOCK, &set, &former_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &former_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t former_;
};

bool WindowSize(int fd, int& rows, int& columns) {
  winsize size{};
  // Some terminals answer with a size of zero; that counts as unknown, and rows and columns keep
  // the caller's values.
  if (fd < 0 || ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return false;
  }
  rows = size.ws_row;
  columns = size.ws_col;
  return true;
}

}  // namespace

DisplayMode ModeForWindow(int windowRows, int windowColumns) {
  DisplayMode mode;
  if (windowRows <= 0 || windowColumns <= 0) return mode;
  // A window of 100 columns and 30 rows gives 80 by 30, and one of 79 columns gives 40. Rows are
  // held to 2 to 255 so that they fit the byte: 1 becomes 2, and 300 becomes 255.
  mode.columns = windowColumns >= 80 ? 80 : 40;
  mode.rows = static_cast<std::uint8_t>(std::clamp(windowRows, 2, 255));
  return mode;
}

TerminalConsole::TerminalConsole(int inputFd, int outputFd, TerminalKind kind, DisplayMode mode)
    : inputFd_(inputFd),
      outputFd_(outputFd),
      kind_(kind),
      wanted_(mode),
      renderer_(kind, mode.rows, mode.columns),
      decoder_(kind.utf8) {
  int rows = 0;
  int columns = 0;
  if (WindowSize(outputFd_, rows, columns)) renderer_.SetWindowSize(rows, columns);
  // With neither descriptor the console lives in memory, and no settings, handlers or exit hook
  // are touched.
  if (inputFd_ >= 0 || outputFd_ >= 0) TakeTerminal();
}

TerminalConsole::~TerminalConsole() {
  // Must come before the close, since it still draws and writes the restore bytes to outputFd_.
  Restore();
  if (ownsOutput_ && outputFd_ >= 0) close(outputFd_);
}

void TerminalConsole::TakeTerminal() {
  gShared.inputFd = inputFd_;
  gShared.outputFd = outputFd_;
  const std::string restore = renderer_.RestoreBytes();
  gShared.restoreLength = std::min(restore.size(), sizeof gShared.restoreBytes);
  std::memcpy(gShared.restoreBytes, restore.data(), gShared.restoreLength);
  // Fails when the input has no terminal settings; haveSettings then stays false and no later step
  // changes any.
  gShared.haveSettings = inputFd_ >= 0 && tcgetattr(inputFd_, &gShared.saved) == 0;
  if (gShared.haveSettings) {
    gShared.raw = MakeRaw(gShared.saved);
    tcsetattr(inputFd_, TCSANOW, &gShared.raw);
  }
  if (gShared.wakeRead < 0) {
    int ends[2];
    if (pipe(ends) == 0) {
      for (const int end : ends) {
        // Both ends are non-blocking so that a handler cannot hang on a full pipe and the drain
        // loop in ReadInput stops when it is empty.
        fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
        fcntl(end, F_SETFD, FD_CLOEXEC);
      }
      gShared.wakeRead = ends[0];
      gShared.wakeWrite = ends[1];
    }
  }
  gShared.resized = 0;
  gShared.continued = 0;
  // Set after all the data and before the handlers, which do nothing to the terminal while it is
  // 0.
  gShared.active = 1;
  InstallSignalHandlers();
  // The static makes this run once per process, however many consoles are created.
  static const bool atExitRegistered = std::atexit(GiveBackAtExit) == 0;
  (void)atExitRegistered;
}

void TerminalConsole::InstallSignalHandlers() {
  const auto install = [](int signal, void (*handler)(int)) {
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, &gFormer[signal]);
  };
  for (const int signal : kFatalSignals) install(signal, OnFatalSignal);
  install(SIGTSTP, OnStop);
  install(SIGCONT, OnContinue);
  install(SIGWINCH, OnResize);
  handlersInstalled_ = true;
}

void TerminalConsole::SetTextMode(std::uint8_t columns) {
  wanted_.SetTextMode(columns);
  const DisplayMode mode = wanted_.QueryMode();
  // The new renderer starts without the window's size, so it is asked for again below.
  renderer_ = ScreenRenderer(kind_, mode.rows, mode.columns);
  int rows = 0;
  int windowColumns = 0;
  if (WindowSize(outputFd_, rows, windowColumns)) renderer_.SetWindowSize(rows, windowColumns);
}

void TerminalConsole::StoreCell(std::uint8_t row, std::uint8_t column, std::uint8_t character,
                                std::uint8_t attribute) {
  wanted_.StoreCell(row, column, character, attribute);
}

void TerminalConsole::ScrollUp(std::uint8_t top, std::uint8_t bottom, std::uint8_t left,
                               std::uint8_t right, std::uint8_t count, std::uint8_t fill) {
  const DisplayMode mode = wanted_.QueryMode();
  const int height = bottom - top + 1;
  // Only a scroll over the full width that leaves some rows in place is passed on as a scroll. For
  // rows 5 to 10 the height is 6, so a count of 5 is noted and a count of 6 is not. The cells are
  // moved in either case, so the picture does not depend on the note.
  if (left == 1 && right == mode.columns && top >= 1 && bottom <= mode.rows && count >= 1 &&
      count < height) {
    renderer_.NoteScroll(top, bottom, count, fill);
  }
  wanted_.ScrollUp(top, bottom, left, right, count, fill);
}

void TerminalConsole::WriteRepeated(std::uint8_t character, std::uint8_t attribute,
                                    std::uint16_t count) {
  wanted_.WriteRepeated(character, attribute, count);
}

void TerminalConsole::SetCursorPosition(std::uint8_t row, std::uint8_t column) {
  wanted_.SetCursorPosition(row, column);
}

void TerminalConsole::SetCursorShape(const CursorShape& shape) { wanted_.SetCursorShape(shape); }

void TerminalConsole::HandleSignalFlags() {
  if (gShared.continued) {
    // Each flag is cleared before its work, so a signal that arrives during the work sets it again
    // for the next Sync.
    gShared.continued = 0;
    renderer_.Restored();
    renderer_.Forget();
  }
  if (gShared.resized) {
    gShared.resized = 0;
    int rows = 0;
    int columns = 0;
    if (WindowSize(outputFd_, rows, columns)) renderer_.SetWindowSize(rows, columns);
  }
}

void TerminalConsole::WriteOut(const std::string& bytes) {
  if (outputFd_ < 0 || bytes.empty()) return;
  const SignalsHeld held;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(outputFd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      // A non-blocking terminal that is full is given up to 100 ms to take more before the write
      // is tried again.
      pollfd ready{outputFd_, POLLOUT, 0};
      poll(&ready, 1, 100);
    } else if (!(n < 0 && errno == EINTR)) {
      return;  // the terminal is gone; nothing more can be shown
    }
  }
}

void TerminalConsole::Sync() {
  if (outputFd_ < 0 || restored_) return;
  // Comes before Render so that a new window size or a return from a stop already counts for this
  // picture.
  HandleSignalFlags();
  std::string bytes;
  renderer_.Render(wanted_, wanted_.ReadCursor(), bytes);
  WriteOut(bytes);
}

int TerminalConsole::ReadInput(int timeoutMs) {
  if (inputFd_ < 0 || inputGone_) return -1;
  pollfd ready[2] = {{inputFd_, POLLIN, 0}, {gShared.wakeRead, POLLIN, 0}};
  const int count = poll(ready, gShared.wakeRead >= 0 ? 2 : 1, timeoutMs);
  if (count < 0) {
    // A signal handler ran; returning 0 lets ReadKey go round again, and its Sync handles the
    // flags.
    if (errno == EINTR) return 0;
    inputGone_ = true;
    return -1;
  }
  if (count > 1 || (ready[1].revents & POLLIN)) {
    char drain[64];
    // Emptied so that the next poll does not return at once for a wake already seen. ReadKey looks
    // at the flags after this, so no change is lost.
    while (read(gShared.wakeRead, drain, sizeof drain) > 0) {
    }
  }
  // Checked before the hang-up below, so bytes sent just before the terminal went away are still
  // read.
  if (ready[0].revents & POLLIN) {
    char bytes[256];
    const ssize_t n = read(inputFd_, bytes, sizeof bytes);
    if (n > 0) {
      decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(n)));
      // The wait for the rest of a sequence is counted from the arrival of these bytes.
      if (decoder_.HoldsBareEscape()) escapeSince_ = std::chrono::steady_clock::now();
      return static_cast<int>(n);
    }
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) inputGone_ = true;
    return n == 0 ? -1 : 0;
  }
  if (ready[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
    inputGone_ = true;
    return -1;
  }
  return 0;
}

void TerminalConsole::DecodeKeys(bool escapeWaitOver) {
  while (const std::optional<Key> key = decoder_.Next(escapeWaitOver)) keys_.push_back(*key);
}

void TerminalConsole::ReadAvailable() {
  while (ReadInput(0) > 0) {
  }
  DecodeKeys(false);
  // The held Esc is settled only when no other key is queued and kEscapeWait has passed; until
  // then it may be the start of a sequence.
  if (keys_.empty() && decoder_.HoldsBareEscape() &&
      std::chrono::steady_clock::now() - escapeSince_ >= kEscapeWait) {
    DecodeKeys(true);
  }
}

bool TerminalConsole::KeyWaiting() {
  if (keys_.empty() && inputFd_ >= 0) ReadAvailable();
  return !keys_.empty();
}

Key TerminalConsole::ReadKey() {
  constexpr Key kBreak{0, 0};
  if (inputFd_ < 0) return kBreak;
  for (;;) {
    if (!keys_.empty()) {
      const Key key = keys_.front();
      keys_.pop_front();
      return key;
    }
    ReadAvailable();
    if (!keys_.empty()) continue;
    if (inputGone_) return kBreak;
    // Reached only when no key is queued, so keys typed ahead are returned without drawing in
    // between.
    Sync();
    int timeoutMs = -1;
    if (decoder_.HoldsBareEscape()) {
      const auto left = kEscapeWait - (std::chrono::steady_clock::now() - escapeSince_);
      // Rounded up so that the wait does not end too early: with 25.8 ms gone, 14.2 ms are left
      // and poll gets 15. The minimum of 1 matters because poll takes a negative timeout as no
      // limit.
      timeoutMs = static_cast<int>(
          std::max<long long>(1, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
    }
    ReadInput(timeoutMs);
  }
}

void TerminalConsole::DiscardKeys() {
  if (inputFd_ < 0) return;
  // Drops what the system holds; the loop then reads anything that came in since. The decoder is
  // cleared last because that loop feeds it, and half a sequence must not join the next key.
  tcflush(inputFd_, TCIFLUSH);
  while (ReadInput(0) > 0) {
  }
  decoder_.Clear();
  keys_.clear();
}

void TerminalConsole::Pause() {
  Sync();
  // 150 ms; a signal that is handled meanwhile ends the pause early.
  const timespec pause{0, 150'000'000};
  nanosleep(&pause, nullptr);
}

void TerminalConsole::Restore() {
  if (restored_) return;
  if (inputFd_ < 0 && outputFd_ < 0) {
    restored_ = true;
    return;
  }
  // Has to come before restored_ is set, since Sync does nothing afterwards.
  Sync();
  {
    // Keeps a SIGCONT from making the terminal raw again between giving it back and clearing
    // active.
    const SignalsHeld held;
    GiveBack();
    gShared.active = 0;
  }
  renderer_.Restored();
  if (handlersInstalled_) {
    for (const int signal : kFatalSignals) sigaction(signal, &gFormer[signal], nullptr);
    for (const int signal : kOtherSignals) sigaction(signal, &gFormer[signal], nullptr);
    handlersInstalled_ = false;
  }
  restored_ = true;
}

std::unique_ptr<TerminalConsole> OpenTerminal(bool inputIsTerminal, bool outputIsTerminal) {
  const int inputFd = inputIsTerminal ? STDIN_FILENO : -1;
  int outputFd = outputIsTerminal ? STDOUT_FILENO : -1;
  bool ownsOutput = false;
  if (!outputIsTerminal && inputIsTerminal) {
    // The texts go to the file; the screen is the keyboard's terminal.
    if (const char* name = ttyname(STDIN_FILENO)) {
      // O_NOCTTY keeps the open from making this the controlling terminal. If the open fails,
      // outputFd is -1 and the screen stays in memory.
      outputFd = open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
      ownsOutput = outputFd >= 0;
    }
  }
  int rows = 0;
  int columns = 0;
  DisplayMode mode;
  // Without a screen descriptor the keyboard's terminal is asked; if that fails too, the default
  // mode stands.
  if (WindowSize(outputFd >= 0 ? outputFd : inputFd, rows, columns)) mode = ModeForWindow(rows, columns);
  auto console = std::make_unique<TerminalConsole>(inputFd, outputFd, KindFromEnvironment(), mode);
  console->OwnOutput(ownsOutput);
  return console;
}

}  // namespace korv::terminal

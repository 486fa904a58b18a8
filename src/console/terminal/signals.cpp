/*
 * Lets signal handlers give a taken terminal back, take it again after a stop, and tell the
 * program that something changed. Install copies the descriptors, settings and restore bytes into
 * gShared before the handlers go in, because they work from that copy alone. The resize and
 * continue handlers set a flag and write a byte to a pipe, so a wait on WakeFd ends and
 * TakeResized or TakeContinued can report it. Uninstall must run before another Install, or
 * gFormer would record these handlers as the former ones.
 */
#include "console/terminal/signals.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace korv::terminal::signals {
namespace {

// Plain data, set up before the handlers are installed.
struct Shared {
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
Shared gShared;

constexpr std::array<int, 8> kFatalSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT,
                                              SIGABRT, SIGSEGV, SIGBUS, SIGFPE};
// Uninstall restores each signal of both lists from gFormer, so a signal added to a list also
// needs its handler set in Install.
constexpr std::array<int, 3> kOtherSignals = {SIGTSTP, SIGCONT, SIGWINCH};
// The dispositions found at Install, put back by Uninstall.
struct sigaction gFormer[NSIG];
bool gInstalled = false;

// Async-signal-safe: writes the fixed restore bytes and puts the saved
// settings back.
void GiveBackNow() {
  // Leaves active set, because OnStop relies on it to take the terminal again; callers that are
  // done with the terminal clear it themselves.
  if (!gShared.active) return;
  if (gShared.outputFd >= 0) {
    std::size_t done = 0;
    while (done < gShared.restoreLength) {
      const ssize_t n =
          write(gShared.outputFd, gShared.restoreBytes + done, gShared.restoreLength - done);
      if (n < 0 && errno == EINTR) continue;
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
    [[maybe_unused]] const ssize_t n = write(gShared.wakeWrite, &byte, 1);
  }
}

void SetHandler(int signal, void (*handler)(int), struct sigaction* former = nullptr) {
  struct sigaction action{};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, former);
}

void RaiseWithDefault(int signal) {
  SetHandler(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  // A signal is blocked while its own handler runs, so without this the raise would only leave it
  // pending.
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
}

void OnFatalSignal(int signal) {
  GiveBackNow();
  gShared.active = 0;
  // The signal's own action ends the process with its usual status.
  RaiseWithDefault(signal);
}

void OnContinue(int) {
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
  GiveBackNow();
  // SIGSTOP, not SIGTSTP again: the system drops a default-action SIGTSTP in
  // a process group without a job-control parent, and the run would go on
  // with the terminal given back. The process stops here until continued.
  raise(SIGSTOP);
  // The SIGCONT handler may already have run by now; a second pass sets the same settings and flag
  // again.
  OnContinue(SIGCONT);
  errno = savedErrno;
}

void OnResize(int) {
  const int savedErrno = errno;
  gShared.resized = 1;
  Wake();
  errno = savedErrno;
}

void GiveBackAtExit() {
  GiveBackNow();
  gShared.active = 0;
}

void OpenWakePipe() {
  // The pipe outlives Uninstall and serves the next Install.
  if (gShared.wakeRead >= 0) return;
  int ends[2];
  if (pipe(ends) != 0) return;
  for (const int end : ends) {
    // Non-blocking at both ends: a handler must not hang on a full pipe, and DrainWake's loop ends
    // when the pipe is empty.
    fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
    fcntl(end, F_SETFD, FD_CLOEXEC);
  }
  gShared.wakeRead = ends[0];
  gShared.wakeWrite = ends[1];
}

}  // namespace

void Install(const TakenTerminal& taken) {
  gShared.inputFd = taken.inputFd;
  gShared.outputFd = taken.outputFd;
  gShared.haveSettings = taken.haveSettings;
  gShared.saved = taken.saved;
  gShared.raw = taken.raw;
  gShared.restoreLength = std::min(taken.restoreBytes.size(), sizeof gShared.restoreBytes);
  std::memcpy(gShared.restoreBytes, taken.restoreBytes.data(), gShared.restoreLength);
  OpenWakePipe();
  gShared.resized = 0;
  gShared.continued = 0;
  // Set only after the data is complete, since the handlers take it as leave to use the rest.
  gShared.active = 1;
  for (const int signal : kFatalSignals) SetHandler(signal, OnFatalSignal, &gFormer[signal]);
  SetHandler(SIGTSTP, OnStop, &gFormer[SIGTSTP]);
  SetHandler(SIGCONT, OnContinue, &gFormer[SIGCONT]);
  SetHandler(SIGWINCH, OnResize, &gFormer[SIGWINCH]);
  gInstalled = true;
  static const bool atExitRegistered = std::atexit(GiveBackAtExit) == 0;
  (void)atExitRegistered;
}

void Uninstall() {
  {
    // Without the hold, a SIGCONT between the two steps would see active still set and make the
    // terminal raw again.
    const Held held;
    GiveBackNow();
    gShared.active = 0;
  }
  if (!gInstalled) return;
  for (const int signal : kFatalSignals) sigaction(signal, &gFormer[signal], nullptr);
  for (const int signal : kOtherSignals) sigaction(signal, &gFormer[signal], nullptr);
  gInstalled = false;
}

int WakeFd() { return gShared.wakeRead; }

void DrainWake() {
  char drain[64];
  while (gShared.wakeRead >= 0 && read(gShared.wakeRead, drain, sizeof drain) > 0) {
  }
}

bool TakeResized() {
  if (!gShared.resized) return false;
  // Cleared before the caller acts on it, so a resize that comes later sets it anew.
  gShared.resized = 0;
  return true;
}

bool TakeContinued() {
  if (!gShared.continued) return false;
  gShared.continued = 0;
  return true;
}

Held::Held() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kFatalSignals) {
    // These three come from a faulting instruction; blocked, they would end the process without
    // running the handler that gives the terminal back.
    if (signal != SIGSEGV && signal != SIGBUS && signal != SIGFPE) sigaddset(&set, signal);
  }
  for (const int signal : kOtherSignals) sigaddset(&set, signal);
  sigprocmask(SIG_BLOCK, &set, &former_);
}

Held::~Held() { sigprocmask(SIG_SETMASK, &former_, nullptr); }

}  // namespace korv::terminal::signals

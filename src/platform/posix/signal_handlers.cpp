// The dispositions and the handlers: every signal whose default action ends
// the process, the stop and the continue, the resize and the break, with the
// pipe that wakes a wait for input when a handler noted something.
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

#include "platform/posix/io.hpp"
#include "platform/posix/signal_state.hpp"
#include "platform/posix/signals.hpp"

namespace korv::posix::signals {

Shared gShared;

namespace {

// The dispositions found at Install, and which signals got a handler.
struct sigaction gFormer[NSIG];
bool gHandled[NSIG] = {};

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

void Wake() {
  if (gShared.wakeWrite >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = write(gShared.wakeWrite, &byte, 1);
  }
}

void Install(bool breakOnInterrupt) {
  if (gShared.installed) return;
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
  gShared.installed = true;
  static const bool atExitRegistered = std::atexit(AtExit) == 0;
  (void)atExitRegistered;
}

void Uninstall() {
  GiveBack();
  if (!gShared.installed) return;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (gHandled[signal]) sigaction(signal, &gFormer[signal], nullptr);
    gHandled[signal] = false;
  }
  gShared.installed = false;
}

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

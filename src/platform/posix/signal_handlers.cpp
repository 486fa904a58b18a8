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

constinit Shared gShared;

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

// How a handler runs: which signals are held meanwhile.
enum class Holds { kNothing, kEverything, kFatalSignals };

// Sets the handler; former, if given, receives the disposition it replaces.
// A handler that ends the program runs on the alternate stack, so that the
// overflow of the program's own still gives the terminal back. 0, or -1 on
// failure.
int SetAction(int signal, void (*handler)(int), Holds holds, struct sigaction* former = nullptr) {
  struct sigaction action{};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  switch (holds) {
    case Holds::kNothing:
      sigemptyset(&action.sa_mask);
      break;
    case Holds::kEverything:
      sigfillset(&action.sa_mask);
      action.sa_flags |= SA_ONSTACK;
      break;
    case Holds::kFatalSignals:
      action.sa_mask = gShared.fatalSignals;
      break;
  }
  return sigaction(signal, &action, former);
}

// The signal's own default action, taken now: the handler's disposition is
// replaced by the default and the signal let through. Returns only where that
// action lets the process go on (a stop that was continued, or dropped).
void RaiseWithDefault(int signal) {
  SetAction(signal, SIG_DFL, Holds::kNothing);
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
  PutInputBack();
  // The signal's own action ends the process with its usual status.
  EndWithDefault(signal);
}

// The stop and continue handlers run with the fatal signals held: one that
// comes meanwhile ends the program once the terminal is held or given back
// whole, never in between.
void OnContinue(int) {
  const int savedErrno = errno;
  TakeBackNow();
  if (gShared.continued) Wake();
  errno = savedErrno;
}

// A stop from the keyboard's signal or from outside (kill -TSTP, and -TTIN
// or -TTOU sent to a program in front, which the system itself sends only to
// one behind): the terminal is given back, the process stopped by that
// signal's own action as the shell expects of a job, and the terminal taken
// again once it is continued. Where the system drops the stop (a process
// group with no job-control parent) it goes on at once.
void OnStop(int signal) {
  const int savedErrno = errno;
  GiveBackNow();
  if (!FatalSignalPending()) StopByDefault(signal);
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
void InstallOne(int signal, void (*handler)(int), Holds holds) {
  if (SetAction(signal, handler, holds, &gFormer[signal]) != 0) return;
  const bool atDefault =
      !(gFormer[signal].sa_flags & SA_SIGINFO) && gFormer[signal].sa_handler == SIG_DFL;
  if (!atDefault) {
    sigaction(signal, &gFormer[signal], nullptr);
    return;
  }
  gHandled[signal] = true;
}

// The alternate stack of the handlers that end the program, once per
// process. Left out under AddressSanitizer, which sets up its own.
#if defined(__SANITIZE_ADDRESS__)
#define KORV_OWN_SIGNAL_STACK 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORV_OWN_SIGNAL_STACK 0
#endif
#endif
#ifndef KORV_OWN_SIGNAL_STACK
#define KORV_OWN_SIGNAL_STACK 1
#endif

void SetUpSignalStack() {
#if KORV_OWN_SIGNAL_STACK
  // Far more than the handler's few calls need, with room for the largest
  // signal frames of current processors.
  alignas(16) static char stackBytes[65536];
  static bool set = false;
  if (set) return;
  stack_t stack{};
  stack.ss_sp = stackBytes;
  stack.ss_size = sizeof stackBytes;
  set = sigaltstack(&stack, nullptr) == 0;
#endif
}

}  // namespace

void Wake() {
  if (gShared.wakeWrite >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = write(gShared.wakeWrite, &byte, 1);
  }
}

bool FatalSignalPending() {
  sigset_t pending;
  if (sigpending(&pending) != 0) return false;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&gShared.fatalSignals, signal) == 1 && sigismember(&pending, signal) == 1) {
      return true;
    }
  }
  return false;
}

void StopByDefault(int signal) {
  RaiseWithDefault(signal);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_BLOCK, &set, nullptr);
  if (gHandled[signal]) SetAction(signal, OnStop, Holds::kFatalSignals);
}

void StopAsABackgroundJob() {
  struct sigaction action{};
  sigset_t held;
  if (sigaction(SIGTTOU, nullptr, &action) != 0 || sigprocmask(SIG_SETMASK, nullptr, &held) != 0 ||
      sigismember(&held, SIGTTOU)) {
    return;
  }
  const bool atDefault = !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_DFL;
  if (!atDefault && !gHandled[SIGTTOU]) return;
  StopByDefault(SIGTTOU);
  // Back in the handler that asked for the stop, with the signal let through
  // again as it was.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTTOU);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void Install(bool breakOnInterrupt) {
  if (gShared.installed) return;
  OpenWakePipe();
  SetUpSignalStack();
  sigset_t all;
  sigset_t former;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &former);
  // The signals that end the program, as far as whoever started it did not
  // hold them: one held then stays pending for good and ends nothing.
  sigemptyset(&gShared.fatalSignals);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (EndsByDefault(signal) && !(signal == SIGINT && breakOnInterrupt) &&
        sigismember(&former, signal) != 1) {
      sigaddset(&gShared.fatalSignals, signal);
    }
  }
  for (int signal = 1; signal < NSIG; ++signal) {
    if (!EndsByDefault(signal)) continue;
    if (signal == SIGINT && breakOnInterrupt) {
      InstallOne(signal, OnInterrupt, Holds::kNothing);
    } else {
      InstallOne(signal, OnFatalSignal, Holds::kEverything);
    }
  }
  for (const int stop : {SIGTSTP, SIGTTIN, SIGTTOU}) InstallOne(stop, OnStop, Holds::kFatalSignals);
  InstallOne(SIGCONT, OnContinue, Holds::kFatalSignals);
  InstallOne(SIGWINCH, OnResize, Holds::kNothing);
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

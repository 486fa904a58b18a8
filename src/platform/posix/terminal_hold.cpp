// The terminal held for the run: taken, given back at every end and for a
// stop, and taken again when a continue finds the program in front.
#include <algorithm>
#include <cstring>

#include <unistd.h>

#include "platform/posix/io.hpp"
#include "platform/posix/signal_state.hpp"
#include "platform/posix/signals.hpp"

namespace korv::posix::signals {
namespace {

// Take installed the handlers for itself; GiveBack takes them away again.
bool gInstalledByTake = false;

// Whether the terminal's settings are ours to change: the process is in its
// foreground group, or it is not the process's controlling terminal.
bool InForeground(int fd) {
  const pid_t group = tcgetpgrp(fd);
  return group < 0 || group == getpgrp();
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
  char bytes[1 + kRestoreCapacity];
  bytes[0] = '\x18';
  std::memcpy(bytes + 1, gShared.restoreBytes[inUse], gShared.restoreLength[inUse]);
  const std::size_t length = 1 + gShared.restoreLength[inUse];
  const std::size_t from = gShared.sending ? 0 : 1;
  if (WriteWithoutWaiting(fd, bytes + from, length - from) == length - from) return;
  if (!InForeground(fd)) return;
  tcflush(fd, TCOFLUSH);
  WriteWithoutWaiting(fd, bytes, length);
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

}  // namespace

void GiveBackNow() {
  if (!gShared.holding) return;
  gShared.holding = 0;
  if (gShared.terminalOut >= 0) SendRestoreNow();
  RestoreSettingsNow();
}

// Continued in the background (the shell's bg, a SIGCONT from outside) the
// program cannot have its terminal, and it stops again as a background job
// that wants its terminal does: the fg that continues it then finds it
// drawing at once. Where that stop does not happen, the terminal stays given
// back until a continue finds the program in front.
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

void Take(const TakenTerminal& taken) {
  if (!gShared.installed) {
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

}  // namespace korv::posix::signals

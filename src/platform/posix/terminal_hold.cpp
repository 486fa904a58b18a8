// The terminal held for the run: taken, given back at every end and for a
// stop, and taken again when a continue finds the program in front.
#include <cerrno>
#include <string>

#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/posix/io.hpp"
#include "platform/posix/signal_state.hpp"
#include "platform/posix/signals.hpp"

namespace korv::posix::signals {
namespace {

// Take installed the handlers for itself; GiveBack takes them away again.
bool gInstalledByTake = false;

// Two copies of the restore bytes, each after a CAN: a new text goes into the
// one not in use and then becomes the one in use, so a handler never reads
// half of it (the program does not run while a handler does). Apart from the
// plain data of the shared state, which stays all zero until it is used.
std::string gRestoreBytes[2];

// Whether the terminal's settings are ours to change: the process is in its
// foreground group, or it is not the process's controlling terminal.
bool InForeground(int fd) {
  const pid_t group = tcgetpgrp(fd);
  return group < 0 || group == getpgrp();
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

// Async-signal-safe: the settings, retried when a signal cuts the call.
bool SetSettingsNow(const termios& settings) {
  while (tcsetattr(gShared.terminalIn, TCSANOW, &settings) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Async-signal-safe: the raw settings, unless they are in force already.
// What the terminal's line mode had queued went through its input
// processing: how many bytes, and the flags they went through, are noted for
// the link, which gives them back their line ends as typed.
bool SetRawNow() {
  termios found{};
  const bool known = tcgetattr(gShared.terminalIn, &found) == 0;
  if (known && SameModes(found, gShared.raw)) return true;
  if (!SetSettingsNow(gShared.raw)) return false;
  int queued = 0;
  if (known && ioctl(gShared.terminalIn, FIONREAD, &queued) == 0 && queued > 0) {
    gShared.typedAheadCount = queued;
    gShared.typedAheadFlags = found.c_iflag;
    gShared.typedAheadNew = 1;
  }
  return true;
}

// Async-signal-safe: the saved settings, where they are the program's to
// change.
void RestoreSettingsNow() {
  if (gShared.haveSettings && InForeground(gShared.terminalIn)) SetSettingsNow(gShared.saved);
}

// Async-signal-safe: the restore bytes, without waiting, after a CAN that
// ends an escape sequence the handler may have cut in two. A terminal that
// has stopped reading may have no room for them: then what it has not read
// yet of the pictures is dropped, and they go in after a CAN again, since the
// terminal may have stopped in the middle of a sequence.
void SendRestoreNow() {
  const Destination& to = gShared.terminalOut;
  const std::string& bytes = gRestoreBytes[gShared.restoreInUse.load()];
  const std::size_t from = gShared.sending ? 0 : 1;
  if (WriteWithoutWaiting(to, bytes.data() + from, bytes.size() - from) == bytes.size() - from) {
    return;
  }
  if (!InForeground(to.fd)) return;
  tcflush(to.fd, TCOFLUSH);
  WriteWithoutWaiting(to, bytes.data(), bytes.size());
}

}  // namespace

void GiveBackNow() {
  if (!gShared.holding) return;
  gShared.holding = 0;
  if (gShared.terminalOut.fd >= 0) SendRestoreNow();
  RestoreSettingsNow();
}

// Continued in the background (the shell's bg, a SIGCONT from outside) the
// program cannot have its terminal, and it stops again as a background job
// that wants its terminal does: the fg that continues it then finds it
// drawing at once. Where that stop does not happen, the terminal stays given
// back until a continue finds the program in front.
void TakeBackNow() {
  // A signal that ends the program, held while the handler runs, ends it
  // once the handler returns: the terminal is not taken for that moment.
  if (!gShared.taken || FatalSignalPending()) return;
  if (gShared.haveSettings) {
    if (!InForeground(gShared.terminalIn)) StopAsABackgroundJob();
    if (!InForeground(gShared.terminalIn)) return;
    SetRawNow();
  }
  gShared.holding = 1;
  gShared.continued = 1;
}

bool Take(const TakenTerminal& taken) {
  if (!gShared.installed) {
    Install();
    gInstalledByTake = true;
  }
  gShared.holding = 0;
  gShared.taken = 0;
  Close(gShared.terminalOut);
  gShared.terminalIn = taken.inputFd;
  gShared.terminalOut = DestinationOf(taken.outputFd);
  gShared.haveSettings = taken.haveSettings;
  gShared.saved = taken.saved;
  gShared.raw = taken.raw;
  SetRestoreBytes(taken.restoreBytes);
  gShared.resized = 0;
  gShared.continued = 0;
  gShared.typedAheadNew = 0;
  gShared.taken = 1;
  gShared.holding = 1;
  // The handlers know the saved settings before the raw ones are set.
  return !gShared.haveSettings || SetRawNow();
}

void SetRestoreBytes(std::string_view restoreBytes) {
  const int spare = 1 - gShared.restoreInUse.load();
  std::string& bytes = gRestoreBytes[spare];
  bytes.assign(1, '\x18');
  bytes.append(restoreBytes);
  gShared.restoreInUse.store(spare);
}

void GiveBack() {
  if (!gShared.taken) return;
  if (gShared.holding && gShared.terminalOut.fd >= 0) {
    // At the program's own end the restore bytes wait for a slow terminal; a
    // signal meanwhile gives the terminal back itself, after a CAN.
    const Sending sending;
    const std::string& bytes = gRestoreBytes[gShared.restoreInUse.load()];
    WriteAll(gShared.terminalOut.fd, std::string_view(bytes).substr(1));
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
  Close(gShared.terminalOut);
  sigprocmask(SIG_SETMASK, &former, nullptr);
  if (gInstalledByTake) {
    gInstalledByTake = false;
    Uninstall();
  }
}

bool Holding() { return gShared.holding != 0; }

bool TakeTypedAhead(int& count, tcflag_t& inputFlags) {
  if (!gShared.typedAheadNew) return false;
  count = gShared.typedAheadCount;
  inputFlags = gShared.typedAheadFlags;
  gShared.typedAheadNew = 0;
  return true;
}

HoldingStops::HoldingStops() {
  sigset_t stops;
  sigemptyset(&stops);
  for (const int signal : {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT}) sigaddset(&stops, signal);
  sigprocmask(SIG_BLOCK, &stops, &former_);
}

HoldingStops::~HoldingStops() { sigprocmask(SIG_SETMASK, &former_, nullptr); }

Sending::Sending() { gShared.sending = 1; }
Sending::~Sending() { gShared.sending = 0; }

}  // namespace korv::posix::signals

// What the tests on pseudo-terminals share: a fresh pair of ends, the
// comparison of two settings, and the dispositions a child starts from.
#pragma once

#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

namespace korv::testing {

// A fresh pseudo-terminal: the emulator's end and the program's, which is
// nobody's controlling terminal; -1 for both when one could not be opened.
struct PtyEnds {
  int master = -1;
  int slave = -1;
};

inline PtyEnds OpenPtyEnds() {
  PtyEnds ends;
  ends.master = posix_openpt(O_RDWR | O_NOCTTY);
  if (ends.master < 0 || grantpt(ends.master) != 0 || unlockpt(ends.master) != 0) return PtyEnds{};
  ends.slave = open(ptsname(ends.master), O_RDWR | O_NOCTTY);
  if (ends.slave < 0) {
    close(ends.master);
    return PtyEnds{};
  }
  return ends;
}

// The settings that raw mode and its give-back touch are the same.
inline bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

// The signals a test sends start at their default action in the child,
// whatever dispositions and mask the test run inherited; no core files.
inline void DefaultDispositions() {
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal != SIGKILL && signal != SIGSTOP) std::signal(signal, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
}

}  // namespace korv::testing

// A child process on a pseudo-terminal, as a program started from a shell
// in a terminal window is: the tests' side holds the master.
#pragma once

#include <csignal>
#include <string>

#include <fcntl.h>
#include <sys/types.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace korv::testing {

// A new pseudo-terminal's master, and the name of its terminal; -1 when
// none can be had.
inline int OpenPtyMaster(std::string& terminalName) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    if (master >= 0) close(master);
    return -1;
  }
  terminalName = ptsname(master);
  return master;
}

// In the child: a session of its own whose controlling terminal is the
// named one, 80 columns by 25 rows, on all three standard streams, and every
// signal's disposition the default one.
inline void BecomeSessionOn(const std::string& terminalName) {
  setsid();
  const int terminal = open(terminalName.c_str(), O_RDWR);
  winsize size{25, 80, 0, 0};
  ioctl(terminal, TIOCSWINSZ, &size);
  for (int fd = 0; fd <= 2; ++fd) dup2(terminal, fd);
  if (terminal > 2) close(terminal);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal != SIGKILL && signal != SIGSTOP) std::signal(signal, SIG_DFL);
  }
}

// Forks a child that becomes a session on a new pseudo-terminal: 0 in the
// child, the child's pid in the parent, which holds the master; -1 when no
// terminal or child could be had.
inline pid_t ForkSessionOnPty(int& master) {
  std::string name;
  master = OpenPtyMaster(name);
  if (master < 0) return -1;
  const pid_t child = fork();
  if (child == 0) BecomeSessionOn(name);
  return child;
}

}  // namespace korv::testing

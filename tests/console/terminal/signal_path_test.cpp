// The signal path on a pseudo-terminal: whatever ends the program and
// whenever, the terminal is given back whole, its settings as they were and
// no flag of its open file description changed.
#include "platform/posix/raw_mode.hpp"
#include "platform/posix/signals.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "support/pty.hpp"
#include "support/wait.hpp"

namespace korv::posix {
namespace {

using testing::DefaultDispositions;
using testing::SameSettings;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

struct PtyPair {
  PtyPair() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    name = ptsname(master);
    winsize size{25, 80, 0, 0};
    const int slave = open(name.c_str(), O_RDWR | O_NOCTTY);
    ioctl(slave, TIOCSWINSZ, &size);
    close(slave);
  }
  ~PtyPair() {
    if (master >= 0) close(master);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  // Reads what the program side wrote until the child has ended; its wait
  // status, or -1 after the time limit (the child then killed).
  int DrainUntilEnded(pid_t child, int seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return -1;
      }
      pollfd ready{master, POLLIN, 0};
      if (poll(&ready, 1, 10) > 0 && (ready.revents & POLLIN)) {
        char buffer[65536];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) seen.append(buffer, static_cast<std::size_t>(n));
      }
    }
    return status;
  }

  int master = -1;
  std::string name;
  std::string seen;
};

// Frames that the optimiser keeps: each holds a page and uses its callee's
// result, until the stack has no room left.
volatile int gDepthLimit = 1 << 30;
__attribute__((noinline)) int Deeper(volatile char* above, int depth) {
  volatile char frame[4096];
  frame[0] = above[0];
  if (depth == gDepthLimit) return frame[0];
  return Deeper(frame, depth + 1) + frame[1];
}

// An overflow of the program's own stack: its SIGSEGV has no room there, and
// the handler runs on a stack of its own to give the terminal back.
TEST(SignalPath, AStackOverflowStillGivesTheTerminalBack) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer keeps SIGSEGV for itself";
  PtyPair pty;
  ASSERT_GE(pty.master, 0);
  termios before{};
  const pid_t child = fork();
  if (child == 0) {
    DefaultDispositions();
    const int tty = open(pty.name.c_str(), O_RDWR | O_NOCTTY);
    signals::TakenTerminal taken;
    taken.inputFd = taken.outputFd = tty;
    taken.haveSettings = tcgetattr(tty, &taken.saved) == 0;
    taken.raw = MakeRaw(taken.saved);
    taken.restoreBytes = "<given back>";
    if (!signals::Take(taken)) _exit(2);
    const char start = 0;
    _exit(Deeper(const_cast<volatile char*>(&start), 0));
  }
  {
    const int tty = open(pty.name.c_str(), O_RDWR | O_NOCTTY);
    tcgetattr(tty, &before);
    close(tty);
  }
  const int status = pty.DrainUntilEnded(child);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  EXPECT_NE(pty.seen.find("<given back>"), std::string::npos) << pty.seen;
  const int tty = open(pty.name.c_str(), O_RDWR | O_NOCTTY);
  termios after{};
  tcgetattr(tty, &after);
  close(tty);
  EXPECT_TRUE(SameSettings(after, before));
}

// A terminal whose raw settings cannot be set (it has hung up since its
// settings were read) is not taken as raw: the link then reads no keys from
// it, and the give-back changes nothing.
TEST(SignalPath, ATerminalThatCannotBeSetRawIsSaidSo) {
  PtyPair pty;
  ASSERT_GE(pty.master, 0);
  const int tty = open(pty.name.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(tty, 0);
  signals::TakenTerminal taken;
  taken.inputFd = taken.outputFd = tty;
  taken.haveSettings = tcgetattr(tty, &taken.saved) == 0;
  ASSERT_TRUE(taken.haveSettings);
  taken.raw = MakeRaw(taken.saved);
  close(pty.master);
  pty.master = -1;
  EXPECT_FALSE(signals::Take(taken));
  signals::GiveBack();
  EXPECT_FALSE(signals::Holding());
  close(tty);
}

// What the session of the test below reports as its exit status.
enum Report { kOk, kNotTaken, kNotEnded, kOtherEnd, kModes, kNonBlocking };

// A storm of stops in a group whose stops the system drops: korv gives the
// terminal back and takes it again for each. A SIGTERM that comes at any
// moment of it ends korv with the terminal as it was: the settings, and the
// flags of the open file description korv shares with its session.
TEST(SignalPath, ATerminateDuringAStormOfStopsLeavesTheTerminalAsItWas) {
  std::mt19937 random(2718);
  for (int trial = 0; trial < 25; ++trial) {
    const int stops = 1 + static_cast<int>(random() % 400);
    SCOPED_TRACE("trial " + std::to_string(trial) + ", " + std::to_string(stops) + " stops");
    PtyPair pty;
    ASSERT_GE(pty.master, 0);
    const pid_t session = fork();
    if (session == 0) {
      DefaultDispositions();
      setsid();
      const int tty = open(pty.name.c_str(), O_RDWR);  // the session's controlling terminal
      for (int fd = 0; fd <= 2; ++fd) dup2(tty, fd);
      if (tty > 2) close(tty);
      termios before{};
      tcgetattr(0, &before);
      const pid_t korv = fork();
      if (korv == 0) {
        setenv("TERM", "xterm", 1);
        execl(KORV_BINARY, "korv", static_cast<char*>(nullptr));
        _exit(127);
      }
      termios now{};
      if (!testing::WaitUntil([&] { return tcgetattr(0, &now) == 0 && !(now.c_lflag & ICANON); })) {
        kill(korv, SIGKILL);
        _exit(kNotTaken);
      }
      for (int stop = 0; stop < stops; ++stop) kill(korv, SIGTSTP);
      kill(korv, SIGTERM);
      int status = 0;
      if (testing::WaitForChild(korv, &status, 0, 10) != korv) _exit(kNotEnded);
      if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGTERM) _exit(kOtherEnd);
      tcgetattr(0, &now);
      if (!SameSettings(now, before)) _exit(kModes);
      if (fcntl(0, F_GETFL) & O_NONBLOCK) _exit(kNonBlocking);
      _exit(kOk);
    }
    const int status = pty.DrainUntilEnded(session);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_EQ(WEXITSTATUS(status), kOk);
  }
}

}  // namespace
}  // namespace korv::posix

// The terminal console on a pseudo-terminal: raw mode while it runs, the
// settings given back on every end, keys read from the terminal, signals.
#include "console/terminal/presenter.hpp"
#include "console/terminal/tty_link.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "console/keys.hpp"

namespace korv::terminal {
namespace {

// waitpid with a time limit, so that a child that never stops or ends fails
// the test instead of holding it; the child is killed then.
pid_t WaitForChild(pid_t child, int* status, int options, int seconds = 10) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    const pid_t done = waitpid(child, status, options | WNOHANG);
    if (done != 0) return done;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(child, SIGKILL);
  waitpid(child, status, 0);
  return -1;
}

// A pseudo-terminal: the program's side (the terminal) and the emulator's side.
struct Pty {
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    winsize size{25, 80, 0, 0};
    ioctl(slave, TIOCSWINSZ, &size);
    tcgetattr(slave, &before);
  }
  ~Pty() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  // Everything the program wrote so far.
  std::string Output(int waitMs = 50) {
    std::string bytes;
    pollfd ready{master, POLLIN, 0};
    while (poll(&ready, 1, waitMs) > 0 && (ready.revents & POLLIN)) {
      char buffer[4096];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
      waitMs = 20;
    }
    return bytes;
  }
  void Type(std::string_view bytes) const {
    [[maybe_unused]] const ssize_t n = write(master, bytes.data(), bytes.size());
  }
  termios Settings() const {
    termios now{};
    tcgetattr(slave, &now);
    return now;
  }

  int master = -1;
  int slave = -1;
  termios before{};
};

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

TerminalKind Xterm() { return TerminalKind{true, false, false, true}; }

// The program's display and keyboard on the pty: the grid, the tty link and
// the presenter over both, as the program's entry makes them.
struct PtyConsole {
  explicit PtyConsole(int fd) : link(fd, fd), presenter(grid, link, Xterm()) {}
  MemoryDisplay grid{DisplayMode{80, 25, true}};
  TtyLink link;
  TerminalPresenter presenter;
};

TEST(TerminalPresenter, RawWhileOpenAndTheSettingsBackAfterRestore) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  {
    PtyConsole console(pty.slave);
    const termios raw = pty.Settings();
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (IXON | ICRNL | INLCR | IGNCR | ISTRIP), 0u);
    EXPECT_EQ(raw.c_oflag, pty.before.c_oflag) << "output is left as it was";
    console.grid.StoreCell(1, 1, 'K', 0x0F);
    console.presenter.Restore();
    EXPECT_TRUE(SameSettings(pty.Settings(), pty.before));
    const std::string output = pty.Output();
    EXPECT_NE(output.find('K'), std::string::npos);
    EXPECT_NE(output.find("\x1b[?25h"), std::string::npos);
    EXPECT_NE(output.find("\x1b[0 q"), std::string::npos);
  }
  EXPECT_TRUE(SameSettings(pty.Settings(), pty.before));
}

TEST(TerminalPresenter, KeysFromTheTerminalIncludingASequenceSplitAcrossWrites) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  PtyConsole console(pty.slave);
  pty.Type("a\x1b[D\r");
  EXPECT_EQ(console.presenter.ReadKey(), (Key{'a', 0x1E}));
  EXPECT_TRUE(console.presenter.KeyWaiting());
  EXPECT_EQ(console.presenter.ReadKey(), (Key{0, scan::kLeft}));
  EXPECT_EQ(console.presenter.ReadKey(), (Key{13, scan::kEnter}));
  EXPECT_FALSE(console.presenter.KeyWaiting());

  // A lone Esc comes out after the short wait.
  pty.Type("\x1b");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(console.presenter.ReadKey(), (Key{27, scan::kEsc}));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited, std::chrono::milliseconds(500));

  // "Esc [" then, well after the wait, the final byte: still one key.
  pty.Type("\x1b[");
  std::thread late([&pty] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    pty.Type("A");
  });
  EXPECT_EQ(console.presenter.ReadKey(), (Key{0, scan::kUp}));
  late.join();

  // Keys typed ahead are discarded on request.
  pty.Type("123");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  console.presenter.DiscardKeys();
  EXPECT_FALSE(console.presenter.KeyWaiting());
  console.presenter.Restore();
}

TEST(TerminalPresenter, AScrollOfTheTextAreaIsSentAsAScroll) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  PtyConsole console(pty.slave);
  for (int row = 1; row <= 24; ++row) console.grid.StoreCell(static_cast<std::uint8_t>(row), 1, 'x', 0x0E);
  console.presenter.Present();
  pty.Output();
  console.grid.ScrollUp(1, 24, 1, 80, 1, 0x0E);
  console.presenter.Present();
  const std::string output = pty.Output();
  EXPECT_NE(output.find("\x1b[1;24r"), std::string::npos) << output;
  EXPECT_LT(output.size(), 40u) << output;
  console.presenter.Restore();
}

// Runs body in a child process on the pty; returns its wait status.
template <typename Body>
int InChild(Pty& pty, Body body, int signalToSend, int afterMs) {
  const pid_t child = fork();
  if (child == 0) {
    body();
    _exit(0);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
  kill(child, signalToSend);
  int status = 0;
  WaitForChild(child, &status, 0);
  (void)pty;
  return status;
}

TEST(TerminalPresenter, FatalSignalsGiveTheTerminalBackAndEndWithTheSignal) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    const int status = InChild(
        pty,
        [&pty] {
          PtyConsole console(pty.slave);
          console.grid.SetCursorShape(CursorShape{7, 7, true});
          console.grid.StoreCell(1, 1, 'x', 0x1E);
          console.presenter.ReadKey();  // waits; the signal comes meanwhile
        },
        signal, 200);
    ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << signal << " status " << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_TRUE(SameSettings(pty.Settings(), pty.before)) << "signal " << signal;
    const std::string output = pty.Output();
    const std::size_t hidden = output.find("\x1b[?25l");
    const std::size_t shown = output.rfind("\x1b[?25h");
    ASSERT_NE(shown, std::string::npos) << "signal " << signal;
    EXPECT_LT(hidden, shown);
    EXPECT_NE(output.find("\x1b[0m", hidden), std::string::npos);
  }
}

TEST(TerminalPresenter, StopGivesTheTerminalBackAndContinueTakesItAgainAndRedraws) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  const pid_t child = fork();
  if (child == 0) {
    // Started detached (an orphaned group), the test still sees the stop: the
    // console stops itself with a signal the system never discards.
    PtyConsole console(pty.slave);
    console.grid.StoreCell(3, 3, 'Q', 0x0F);
    const Key key = console.presenter.ReadKey();
    console.presenter.Restore();
    _exit(key.code == 'z' ? 0 : 1);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  pty.Output();
  kill(child, SIGTSTP);
  int status = 0;
  ASSERT_EQ(WaitForChild(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  EXPECT_TRUE(SameSettings(pty.Settings(), pty.before));
  EXPECT_NE(pty.Output().find("\x1b[?25h"), std::string::npos);

  kill(child, SIGCONT);
  const std::string redraw = pty.Output(300);
  EXPECT_NE(redraw.find("\x1b[2J"), std::string::npos) << redraw;
  EXPECT_NE(redraw.find('Q'), std::string::npos);
  EXPECT_EQ(pty.Settings().c_lflag & ICANON, 0u);

  pty.Type("z");
  ASSERT_EQ(WaitForChild(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(SameSettings(pty.Settings(), pty.before));
}

TEST(TerminalPresenter, AResizeDrawsTheScreenAgainCutToTheNewSize) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  const pid_t child = fork();
  if (child == 0) {
    PtyConsole console(pty.slave);
    console.grid.StoreCell(1, 1, 'R', 0x0F);
    console.grid.StoreCell(25, 80, 'S', 0x0F);
    console.presenter.ReadKey();
    console.presenter.Restore();
    _exit(0);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  pty.Output();
  winsize size{20, 70, 0, 0};
  ioctl(pty.master, TIOCSWINSZ, &size);
  kill(child, SIGWINCH);
  const std::string redraw = pty.Output(300);
  EXPECT_NE(redraw.find("\x1b[2J"), std::string::npos) << redraw;
  EXPECT_NE(redraw.find('R'), std::string::npos);
  EXPECT_EQ(redraw.find('S'), std::string::npos) << "row 25 no longer fits";
  pty.Type("x");
  int status = 0;
  WaitForChild(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
}

}  // namespace
}  // namespace korv::terminal

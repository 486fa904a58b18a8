// The terminal console on a pseudo-terminal: raw mode while it runs, the
// settings given back on every end, keys read from the terminal, signals.
#include "console/terminal/presenter.hpp"
#include "platform/posix/tty_link.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "console/keys.hpp"
#include "console/terminal/screen_renderer.hpp"
#include "support/pty.hpp"
#include "support/wait.hpp"

namespace korv::terminal {
namespace {

using testing::ChildGuard;
using testing::DefaultDispositions;
using testing::SameSettings;
using testing::WaitForChild;
using testing::WaitUntil;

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

  // Reads what the program wrote until the bytes read since the last Take
  // hold text; false when they do not within the time limit.
  bool WaitFor(std::string_view text, int seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (seen.find(text) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return false;
    }
    return true;
  }
  // The bytes read since the last Take, with those that are there now.
  std::string Take() {
    while (ReadSome(0)) {
    }
    std::string bytes;
    bytes.swap(seen);
    return bytes;
  }
  void Type(std::string_view bytes) const {
    [[maybe_unused]] const ssize_t n = write(master, bytes.data(), bytes.size());
  }
  // Waits until the typed bytes have reached the program's side.
  bool Arrived(int count) const {
    return WaitUntil([&] {
      int waiting = 0;
      return ioctl(slave, FIONREAD, &waiting) == 0 && waiting >= count;
    });
  }
  termios Settings() const {
    termios now{};
    tcgetattr(slave, &now);
    return now;
  }

  int master = -1;
  int slave = -1;
  termios before{};
  std::string seen;

 private:
  bool ReadSome(int waitMs) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, waitMs) <= 0 || !(ready.revents & POLLIN)) return false;
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return false;
    seen.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
};

// The child waits for a key: "z" ends its run, with status 0 and the
// terminal's settings as they were.
void ExpectAKeyEndsTheRunWithTheSettingsBack(Pty& pty, pid_t child) {
  pty.Type("z");
  int status = 0;
  ASSERT_EQ(WaitForChild(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(SameSettings(pty.Settings(), pty.before));
}

TerminalKind Xterm() { return TerminalKind{true, false, false, true}; }

// The program's display and keyboard on the pty: the grid, the tty link and
// the presenter over both, as the program's entry makes them.
struct PtyConsole {
  explicit PtyConsole(int fd, PresenterClock now = std::chrono::steady_clock::now)
      : link(fd, fd), presenter(grid, link, Xterm(), std::move(now)) {}
  Display grid{DisplayMode{80, 25, true}};
  posix::TtyLink link;
  TerminalPresenter presenter;
};

// The key the presenter has for the test, read once it has one: a key that
// does not come within the time limit is Key{0, 0}, and the test fails
// instead of waiting for ever.
Key KeyWithin(TerminalPresenter& presenter, int seconds = 10) {
  if (!WaitUntil([&] { return presenter.KeyWaiting(); }, seconds)) {
    ADD_FAILURE() << "no key within " << seconds << " s";
    return Key{0, 0};
  }
  return presenter.ReadKey();
}

// The presenter's clock in a test: it moves when the test moves it, and by
// step at every reading; readings counts them.
struct TestClock {
  std::chrono::steady_clock::time_point now{};
  std::chrono::milliseconds step{0};
  int readings = 0;
  PresenterClock Reader() {
    return [this] {
      ++readings;
      return now += step;
    };
  }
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
    // (The pty passes the bytes on a moment after they are written.)
    ASSERT_TRUE(pty.WaitFor("\x1b[?1036r"));
    const std::string output = pty.Take();
    EXPECT_NE(output.find('K'), std::string::npos);
    EXPECT_NE(output.find("\x1b[?25h"), std::string::npos);
    // No answer came to the question for the cursor style: its default.
    EXPECT_NE(output.find("\x1bP$q q\x1b\\\x1b[c"), std::string::npos) << "asked at start";
    EXPECT_NE(output.find("\x1b[0 q"), std::string::npos);
  }
  EXPECT_TRUE(SameSettings(pty.Settings(), pty.before));
}

TEST(TerminalPresenter, TheCursorStyleTheTerminalToldIsPutBackAndItsAnswerIsNoKey) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  // (A wait for the answer would read the clock, which then runs on.)
  TestClock clock{.step = std::chrono::milliseconds(100)};
  PtyConsole console(pty.slave, clock.Reader());
  console.presenter.Present();
  ASSERT_TRUE(pty.WaitFor("\x1bP$q q\x1b\\"));
  pty.Take();
  // The answers, as a terminal gives them, between two keys.
  const std::string_view answers = "1\x1bP1$r4 q\x1b\\\x1b[?64;1;22c2";
  pty.Type(answers);
  ASSERT_TRUE(pty.Arrived(static_cast<int>(answers.size())));
  EXPECT_EQ(KeyWithin(console.presenter), (Key{'1', 0x02}));
  EXPECT_EQ(KeyWithin(console.presenter), (Key{'2', 0x03}));
  const int readings = clock.readings;
  console.presenter.Restore();
  EXPECT_EQ(clock.readings, readings) << "the answer is in: no wait at the end";
  ASSERT_TRUE(pty.WaitFor("\x1b[?1036r"));
  const std::string output = pty.Take();
  EXPECT_NE(output.find("\x1b[4 q"), std::string::npos) << output;
  EXPECT_NE(output.find("\x1b[?1036r"), std::string::npos) << output;
}

TEST(TerminalPresenter, KeysFromTheTerminalIncludingASequenceSplitAcrossWrites) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  // The clock stands still unless moved; the terminal answers the questions
  // of the start (no wait for it at the end).
  TestClock clock;
  PtyConsole console(pty.slave, clock.Reader());
  pty.Type("\x1b[?64;1c");
  pty.Type("a\x1b[D\r");
  EXPECT_EQ(KeyWithin(console.presenter), (Key{'a', 0x1E}));
  EXPECT_TRUE(console.presenter.KeyWaiting());
  EXPECT_EQ(KeyWithin(console.presenter), (Key{0, scan::kLeft}));
  EXPECT_EQ(KeyWithin(console.presenter), (Key{13, scan::kEnter}));
  EXPECT_FALSE(console.presenter.KeyWaiting());

  // A lone Esc comes out once the short wait has passed.
  pty.Type("\x1b");
  ASSERT_TRUE(pty.Arrived(1));
  EXPECT_FALSE(console.presenter.KeyWaiting());
  clock.now += kEscapeWait - std::chrono::milliseconds(1);
  EXPECT_FALSE(console.presenter.KeyWaiting()) << "held for the whole wait";
  clock.now += std::chrono::milliseconds(1);
  EXPECT_TRUE(console.presenter.KeyWaiting());
  EXPECT_EQ(KeyWithin(console.presenter), (Key{27, scan::kEsc}));

  // A key read once the wait is over is a key of its own, not Alt with the Esc.
  pty.Type("\x1b");
  ASSERT_TRUE(pty.Arrived(1));
  EXPECT_FALSE(console.presenter.KeyWaiting());
  clock.now += kEscapeWait;
  pty.Type("2");
  ASSERT_TRUE(pty.Arrived(1));
  EXPECT_EQ(KeyWithin(console.presenter), (Key{27, scan::kEsc}));
  EXPECT_EQ(KeyWithin(console.presenter), (Key{'2', 0x03}));

  // "Esc [" then, long after the wait, the final byte: still one key.
  pty.Type("\x1b[");
  ASSERT_TRUE(pty.Arrived(2));
  EXPECT_FALSE(console.presenter.KeyWaiting());
  clock.now += std::chrono::seconds(1);
  EXPECT_FALSE(console.presenter.KeyWaiting());
  pty.Type("A");
  EXPECT_EQ(KeyWithin(console.presenter), (Key{0, scan::kUp}));

  // Keys typed ahead are discarded on request.
  pty.Type("123");
  ASSERT_TRUE(pty.Arrived(3));
  console.presenter.DiscardKeys();
  EXPECT_FALSE(console.presenter.KeyWaiting());
  console.presenter.Restore();
}

struct TypedAhead {
  const char* name;
  tcflag_t lineEndFlags;  // of ICRNL, INLCR and IGNCR, those in force while the keys were typed
  std::string_view typed;
  std::vector<Key> keys;
};

void PrintTo(const TypedAhead& ahead, std::ostream* out) { *out << ahead.name; }

class KeysTypedAhead : public ::testing::TestWithParam<TypedAhead> {};

// Keys typed while the terminal is still in its line mode have gone through
// its input processing; they get back the Enter that it turned into a line
// feed. A Ctrl-J typed once the terminal is taken stays Ctrl-J.
TEST_P(KeysTypedAhead, KeepTheirEnter) {
  const TypedAhead& ahead = GetParam();
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  termios lineMode = pty.before;
  lineMode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
  lineMode.c_iflag |= ahead.lineEndFlags;
  lineMode.c_lflag |= ICANON;
  lineMode.c_cc[VEOL] = '\r';  // a carriage return that reaches the line mode ends a line too
  ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &lineMode), 0);
  pty.before = lineMode;
  pty.Type(ahead.typed);
  ASSERT_TRUE(pty.Arrived(1)) << "a whole line is there to read";
  PtyConsole console(pty.slave);
  pty.Type("\n");
  std::vector<Key> keys;
  for (std::size_t count = 0; count <= ahead.keys.size(); ++count) {
    keys.push_back(KeyWithin(console.presenter));
  }
  std::vector<Key> expected = ahead.keys;
  expected.push_back(Key{10, scan::kEnter});
  EXPECT_EQ(keys, expected);
  console.presenter.Restore();
  EXPECT_TRUE(SameSettings(pty.Settings(), pty.before));
}

constexpr Key kThree{'3', 0x04};
constexpr Key kFour{'4', 0x05};
constexpr Key kEnterKey{13, scan::kEnter};
constexpr Key kCtrlJ{10, scan::kEnter};

// With ICRNL alone, a line feed queued may also have been a Ctrl-J; Enter is
// taken, since Ctrl-J does nothing in the line editor and Enter is what a
// player types. Where the terminal swapped both ways, the swap is undone.
// A carriage return that INLCR made of a line feed stays an Enter, and one
// that IGNCR dropped is gone.
INSTANTIATE_TEST_SUITE_P(
    Flags, KeysTypedAhead,
    ::testing::Values(
        TypedAhead{"enter_made_a_line_feed", ICRNL, "3\r4\r", {kThree, kEnterKey, kFour, kEnterKey}},
        TypedAhead{"both_swapped", ICRNL | INLCR, "3\r\n", {kThree, kEnterKey, kCtrlJ}},
        TypedAhead{"nothing_turned", 0, "3\r\n", {kThree, kEnterKey, kCtrlJ}},
        TypedAhead{"enter_dropped", ICRNL | IGNCR, "3\r4\n", {kThree, kFour, kCtrlJ}},
        TypedAhead{"line_feed_made_an_enter", INLCR, "3\n", {kThree, kEnterKey}}),
    [](const ::testing::TestParamInfo<TypedAhead>& info) { return std::string(info.param.name); });

TEST(TerminalPresenter, AScrollOfTheTextAreaIsSentAsAScroll) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  PtyConsole console(pty.slave);
  for (int row = 1; row <= 24; ++row) console.grid.StoreCell(static_cast<std::uint8_t>(row), 1, 'x', 0x0E);
  // Each frame ends by showing the cursor; it is read to there (the pty
  // passes the bytes on a moment after they are written).
  console.presenter.Present();
  ASSERT_TRUE(pty.WaitFor("\x1b[?25h"));
  pty.Take();
  console.grid.ScrollUp(1, 24, 1, 80, 1, 0x0E);
  console.presenter.Present();
  ASSERT_TRUE(pty.WaitFor("\x1b[?25h"));
  EXPECT_EQ(pty.Take(), "\x1b[?25l\x1b[1;24r\x1b[24H\r\n\x1b[H\x1b[?25h");
  console.presenter.Restore();
}

// A child that shows a 'Q' on the pty and waits for a key; it exits 0 when
// the key is 'z'. prepare runs first in the child.
template <typename Prepare>
pid_t StartWaitingConsole(Pty& pty, Prepare prepare) {
  const pid_t child = fork();
  if (child == 0) {
    DefaultDispositions();
    prepare();
    PtyConsole console(pty.slave);
    console.grid.SetCursorShape(CursorShape{7, 7, true});
    console.grid.StoreCell(3, 3, 'Q', 0x1E);
    const Key key = console.presenter.ReadKey();
    console.presenter.Restore();
    _exit(key.code == 'z' ? 0 : 1);
  }
  return child;
}

// The restore bytes came after the drawing: the cursor shown again after it
// was hidden, the colours reset.
void ExpectRestoreBytes(const std::string& output) {
  const std::size_t hidden = output.find("\x1b[?25l");
  const std::size_t shown = output.rfind("\x1b[?25h");
  ASSERT_NE(shown, std::string::npos) << output;
  EXPECT_LT(hidden, shown);
  EXPECT_NE(output.find("\x1b[0m", hidden), std::string::npos);
}

TEST(TerminalPresenter, EverySignalThatEndsTheProgramGivesTheTerminalBackFirst) {
  const int kEnding[] = {SIGTERM, SIGHUP,  SIGINT,    SIGQUIT,  SIGUSR1, SIGUSR2,
                         SIGALRM, SIGXCPU, SIGXFSZ,   SIGVTALRM, SIGPROF, SIGSYS,
                         SIGTRAP, SIGPIPE, SIGABRT,   SIGRTMIN, SIGRTMAX};
  for (const int signal : kEnding) {
    SCOPED_TRACE(strsignal(signal));
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    const pid_t child = StartWaitingConsole(pty, [] {});
    const ChildGuard guard{child};
    ASSERT_TRUE(pty.WaitFor("Q"));
    kill(child, signal);
    int status = 0;
    ASSERT_EQ(WaitForChild(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_TRUE(SameSettings(pty.Settings(), pty.before));
    ASSERT_TRUE(pty.WaitFor("\x1b[?1036r"));
    ExpectRestoreBytes(pty.Take());
  }
}

TEST(TerminalPresenter, ASignalIgnoredAtStartStaysIgnored) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  const pid_t child = StartWaitingConsole(pty, [] {
    std::signal(SIGHUP, SIG_IGN);  // as nohup starts it
    std::signal(SIGUSR1, SIG_IGN);
  });
  const ChildGuard guard{child};
  ASSERT_TRUE(pty.WaitFor("Q"));
  kill(child, SIGHUP);
  kill(child, SIGUSR1);
  ExpectAKeyEndsTheRunWithTheSettingsBack(pty, child);
}

// Whether the process waits in a write system call.
bool BlockedInWrite(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  file >> number;
  return number == SYS_write;
}

// The terminal stops reading and a write of the pictures blocks; then a
// signal that ends the program. It ends at once, and what the terminal had
// not read of the pictures gives way to the bytes that give it back: the
// terminal reads them last, after a CAN that ends a cut sequence.
TEST(TerminalPresenter, ASignalEndsTheRunAtOnceWhileTheTerminalHasStoppedReading) {
  const std::string restore = ScreenRenderer(Xterm(), 25, 80).RestoreBytes();
  for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGALRM, SIGPIPE, SIGRTMIN}) {
    SCOPED_TRACE(strsignal(signal));
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    const pid_t child = fork();
    if (child == 0) {
      DefaultDispositions();
      PtyConsole console(pty.slave);
      // Nobody reads the emulator's side: the pictures fill the terminal
      // until a write blocks.
      for (int picture = 0;; ++picture) {
        for (int row = 1; row <= 24; ++row) {
          for (int column = 1; column <= 80; ++column) {
            console.grid.StoreCell(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column),
                                   static_cast<std::uint8_t>('a' + (picture + row + column) % 26), 0x1E);
          }
        }
        console.presenter.Present();
      }
    }
    const ChildGuard guard{child};
    ASSERT_TRUE(WaitUntil([&] { return BlockedInWrite(child); }));
    kill(child, signal);
    int status = 0;
    ASSERT_EQ(WaitForChild(child, &status, 0, 5), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_TRUE(SameSettings(pty.Settings(), pty.before));
    ASSERT_TRUE(pty.WaitFor("\x18" + restore));
    const std::string output = pty.Take();
    EXPECT_TRUE(output.ends_with("\x18" + restore))
        << "ends in " << output.substr(output.size() - std::min<std::size_t>(output.size(), 80));
  }
}

TEST(TerminalPresenter, AStopFromOutsideGivesTheTerminalBackStopsBySigtstpAndTheContinueRedraws) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  // A group of its own, whose parent (the test) is in another group of the
  // same session: the system carries its stops out however the test is run.
  const pid_t child = StartWaitingConsole(pty, [] { setpgid(0, 0); });
  const ChildGuard guard{child};
  ASSERT_TRUE(pty.WaitFor("Q"));
  pty.Take();
  kill(child, SIGTSTP);
  int status = 0;
  ASSERT_EQ(WaitForChild(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
  EXPECT_TRUE(SameSettings(pty.Settings(), pty.before));
  EXPECT_TRUE(pty.WaitFor("\x1b[?25h"));

  pty.Take();
  kill(child, SIGCONT);
  ASSERT_TRUE(pty.WaitFor("Q"));
  EXPECT_NE(pty.seen.find("\x1b[2J"), std::string::npos) << pty.seen;
  EXPECT_EQ(pty.Settings().c_lflag & ICANON, 0u);

  ExpectAKeyEndsTheRunWithTheSettingsBack(pty, child);
}

TEST(TerminalPresenter, WhereTheSystemDropsTheStopTheTerminalIsTakenBackAndTheRunGoesOn) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  // A session of its own: an orphaned group, whose stops the system drops.
  const pid_t child = StartWaitingConsole(pty, [] { setsid(); });
  const ChildGuard guard{child};
  ASSERT_TRUE(pty.WaitFor("Q"));
  pty.Take();
  kill(child, SIGTSTP);
  ASSERT_TRUE(pty.WaitFor("Q"));
  const std::size_t shown = pty.seen.find("\x1b[?25h");
  const std::size_t cleared = pty.seen.find("\x1b[2J");
  ASSERT_NE(shown, std::string::npos) << pty.seen;
  EXPECT_LT(shown, cleared) << "given back, then drawn again";
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, WUNTRACED | WNOHANG), 0) << "not stopped";
  EXPECT_EQ(pty.Settings().c_lflag & ICANON, 0u);

  ExpectAKeyEndsTheRunWithTheSettingsBack(pty, child);
}

// What the shell of the test below reports as its exit status.
enum ShellReport { kShellOk, kNotTaken, kNotStopped, kNotEnded, kStoppedAgain, kOtherEnd, kModes };

TEST(TerminalPresenter, AStoppedRunEndsAtOnceOnTerminateAndContinueFromTheShell) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  const pid_t shell = fork();
  if (shell == 0) {
    // A shell with job control: a session whose controlling terminal is the
    // pty, the job in a group of its own in the foreground.
    DefaultDispositions();
    setsid();
    ioctl(pty.slave, TIOCSCTTY, 0);
    std::signal(SIGTTOU, SIG_IGN);
    const pid_t job = StartWaitingConsole(pty, [&pty] {
      setpgid(0, 0);
      WaitUntil([&pty] { return tcgetpgrp(pty.slave) == getpgrp(); });
    });
    setpgid(job, job);
    tcsetpgrp(pty.slave, job);
    if (!WaitUntil([&pty] { return (pty.Settings().c_lflag & ICANON) == 0; })) {
      kill(job, SIGKILL);
      _exit(kNotTaken);
    }
    kill(job, SIGTSTP);
    int status = 0;
    if (WaitForChild(job, &status, WUNTRACED) != job || !WIFSTOPPED(status)) _exit(kNotStopped);
    tcsetpgrp(pty.slave, getpgrp());
    // What the shell's "kill %1" sends to a stopped job.
    kill(job, SIGTERM);
    kill(job, SIGCONT);
    if (WaitForChild(job, &status, WUNTRACED, 5) != job) _exit(kNotEnded);
    if (WIFSTOPPED(status)) {
      kill(job, SIGKILL);
      _exit(kStoppedAgain);
    }
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGTERM) _exit(kOtherEnd);
    _exit(SameSettings(pty.Settings(), pty.before) ? kShellOk : kModes);
  }
  const ChildGuard guard{shell};
  int status = 0;
  ASSERT_EQ(WaitForChild(shell, &status, 0, 30), shell);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kShellOk);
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
  const ChildGuard guard{child};
  ASSERT_TRUE(pty.WaitFor("S"));
  pty.Take();
  winsize size{20, 70, 0, 0};
  ioctl(pty.master, TIOCSWINSZ, &size);
  kill(child, SIGWINCH);
  ASSERT_TRUE(pty.WaitFor("R"));
  const std::string redraw = pty.Take();
  EXPECT_NE(redraw.find("\x1b[2J"), std::string::npos) << redraw;
  EXPECT_EQ(redraw.find('S'), std::string::npos) << "row 25 no longer fits";
  pty.Type("x");
  int status = 0;
  WaitForChild(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
}

}  // namespace
}  // namespace korv::terminal

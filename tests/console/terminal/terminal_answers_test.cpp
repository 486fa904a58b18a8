// The terminal's answers to the questions korv asks at start (its cursor
// style, then its device attributes): recognised however they are split
// across reads and however late they come within their time, taken off the
// terminal at the end, and bounded in length and in time, past which the
// bytes are keys. Keys typed before, between and after them are never lost.
#include "console/terminal/key_decoder.hpp"
#include "console/terminal/presenter.hpp"
#include "platform/posix/tty_link.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/keys.hpp"
#include "support/pty.hpp"
#include "support/wait.hpp"

namespace korv::terminal {
namespace {

using testing::ChildGuard;
using testing::WaitForChild;
using testing::WaitUntil;

// The answers of a terminal whose cursor is an underline (style 4).
constexpr std::string_view kAnswers = "\x1bP1$r4 q\x1b\\\x1b[?64;1;22c";
constexpr Key kOne{'1', scan::kKey1};
constexpr Key kTwo{'2', scan::kKey1 + 1};
constexpr Key kThree{'3', scan::kKey1 + 2};
constexpr Key kEnter{13, scan::kEnter};

std::string Show(const std::vector<Key>& keys) {
  std::string text;
  for (const Key& key : keys) text += "(" + std::to_string(key.code) + "," + std::to_string(key.scan) + ")";
  return text;
}

// The keys of what is held, as the presenter takes them: the Esc wait is
// over, the answers' wait is over only when said.
void TakeKeys(KeyDecoder& decoder, std::vector<Key>& keys, bool answerWaitOver = false) {
  while (const auto key = decoder.Next(false)) keys.push_back(*key);
  if (answerWaitOver || !decoder.HoldsAnswerStart()) {
    while (const auto key = decoder.Next(true)) keys.push_back(*key);
  }
}

TEST(TerminalAnswers, AnAnswerCutAnywhereInThreeIsNoKey) {
  const std::string typed = "1" + std::string(kAnswers) + "2";
  for (std::size_t first = 1; first < typed.size(); ++first) {
    for (std::size_t second = first; second < typed.size(); ++second) {
      KeyDecoder decoder;
      decoder.AwaitAnswers(true);
      std::vector<Key> keys;
      for (const auto& [from, to] : {std::pair{std::size_t{0}, first}, std::pair{first, second},
                                     std::pair{second, typed.size()}}) {
        decoder.Feed(std::string_view(typed).substr(from, to - from));
        TakeKeys(decoder, keys);
      }
      const std::string where = "cut at " + std::to_string(first) + " and " + std::to_string(second);
      EXPECT_EQ(Show(keys), Show({kOne, kTwo})) << where;
      EXPECT_EQ(decoder.CursorStyle(), 4) << where;
      EXPECT_TRUE(decoder.DeviceAnswered()) << where;
      EXPECT_FALSE(decoder.AwaitingAnswers()) << where << ": the last answer ends the wait";
    }
  }
}

TEST(TerminalAnswers, AMalformedAnswerEndsAtItsBoundAndTheKeysAfterItAreKeys) {
  struct Case {
    const char* name;
    bool awaiting;
    std::string answer;
    std::string keys;  // those of the answer, before the keys typed after it
  };
  const std::string longDcs = "\x1bP" + std::string(100000, '1') + "\x1b\\";
  const std::string longCsi = "\x1b[?" + std::string(100000, '1') + "c";
  const Case cases[] = {
      {"an unended cursor style", true, "\x1bP1$r4 q", ""},
      {"an unended cursor style before the device attributes", true, "\x1bP1$r4 q\x1b[?64c", ""},
      {"a cursor style broken by a key", true, "\x1bP1$r\x01", "(1,30)"},
      {"unended device attributes", true, "\x1b[?64;1", ""},
      {"device attributes broken by a key", true, "\x1b[?64;\x01", "(1,30)"},
      {"unended device attributes, answers no longer awaited", false, "\x1b[?64;1", ""},
      {"Alt-Shift-P", true, "\x1bP", "(0,25)"},
      {"Alt-Shift-P and a key", true, "\x1bPx", "(0,25)(120,45)"},
      {"the Esc key", true, "\x1b", "(27,1)"},
      // Past the bound of an answer's length its bytes are keys.
      {"a 100 KB cursor style", true, longDcs, Show(std::vector<Key>(100000 - 62, kOne)) + "(0,43)"},
      {"100 KB of device attributes", true, longCsi,
       Show(std::vector<Key>(100000 - 61, kOne)) + "(99,46)"},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    decoder.AwaitAnswers(c.awaiting);
    std::vector<Key> keys;
    decoder.Feed(c.answer);
    TakeKeys(decoder, keys);
    TakeKeys(decoder, keys, true);  // the answers' time is up
    decoder.AwaitAnswers(false);
    decoder.Feed("3\r");
    TakeKeys(decoder, keys);
    EXPECT_EQ(Show(keys), c.keys + Show({kThree, kEnter})) << c.name;
    EXPECT_FALSE(decoder.HoldsBareEscape()) << c.name;
  }
}

// A pseudo-terminal whose emulator's side is the test.
struct Pty {
  Pty() {
    const testing::PtyEnds ends = testing::OpenPtyEnds();
    master = ends.master;
    slave = ends.slave;
    winsize size{25, 80, 0, 0};
    if (slave >= 0) ioctl(slave, TIOCSWINSZ, &size);
  }
  ~Pty() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  void Type(std::string_view bytes) const {
    while (!bytes.empty()) {
      const ssize_t n = write(master, bytes.data(), bytes.size());
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  // The bytes typed that the program's side has not read yet.
  int Unread() const {
    int waiting = -1;
    ioctl(slave, FIONREAD, &waiting);
    return waiting;
  }
  // Everything the program wrote until now; with until, until it holds that
  // text or the time limit has passed.
  std::string Shown(std::string_view until = {}) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      const bool waiting = !until.empty() && shown.find(until) == std::string::npos &&
                           std::chrono::steady_clock::now() < deadline;
      pollfd ready{master, POLLIN, 0};
      if (poll(&ready, 1, waiting ? 100 : 0) < 0) break;
      if (ready.revents & POLLIN) {
        char buffer[4096];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        shown.append(buffer, static_cast<std::size_t>(n));
      } else if (!waiting) {
        break;
      }
    }
    return shown;
  }

  int master = -1;
  int slave = -1;
  std::string shown;
};

TerminalKind Xterm() { return TerminalKind{true, false, false, true}; }

// A clock the test sets, read by the presenter.
struct SetClock {
  std::atomic<long long> ms{0};
  PresenterClock Reader() {
    return [this] { return std::chrono::steady_clock::time_point(std::chrono::milliseconds(ms.load())); };
  }
  void Pass(std::chrono::milliseconds time) { ms += time.count(); }
};

struct PtyConsole {
  PtyConsole(int fd, PresenterClock now) : link(fd, fd), presenter(grid, link, Xterm(), std::move(now)) {}
  Display grid{DisplayMode{80, 25, true}};
  posix::TtyLink link;
  TerminalPresenter presenter;
};

TEST(TerminalAnswers, PiecesFarMoreThanTheEscWaitApartAreTheAnswerAndTheKeysAroundThemStay) {
  const std::vector<std::vector<std::string_view>> splits = {
      {"\x1bP1$r", "4 q\x1b", "\\\x1b", "[?64;1;22c"},
      {"\x1b", "P1$r4 q\x1b\\\x1b", "[", "?64;1;22c"},
      {"\x1bP1$r4 q\x1b\\", "\x1b[?6", "4;1;22c"},
  };
  for (const auto& pieces : splits) {
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    SetClock clock;
    PtyConsole console(pty.slave, clock.Reader());
    pty.Type("1");
    EXPECT_EQ(console.presenter.ReadKey(), kOne);
    for (const std::string_view piece : pieces) {
      pty.Type(piece);
      ASSERT_TRUE(WaitUntil([&] { return pty.Unread() >= static_cast<int>(piece.size()); }));
      EXPECT_FALSE(console.presenter.KeyWaiting()) << piece;
      clock.Pass(3 * kEscapeWait);
      EXPECT_FALSE(console.presenter.KeyWaiting()) << piece;
    }
    pty.Type("2");
    EXPECT_EQ(console.presenter.ReadKey(), kTwo);
    console.presenter.Restore();
    EXPECT_NE(pty.Shown("\x1b[?1036r").find("\x1b[4 q"), std::string::npos) << "the style told";
  }
}

// Whether the thread waits for input in poll.
bool WaitsForInput(pid_t process, pid_t thread) {
  std::ifstream file("/proc/" + std::to_string(process) + "/task/" + std::to_string(thread) +
                     "/syscall");
  long number = -1;
  file >> number;
#ifdef SYS_poll
  if (number == SYS_poll) return true;
#endif
  return number == SYS_ppoll;
}

TEST(TerminalAnswers, TheEndWaitsForLateAnswersAndTakesThemOffTheTerminal) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  SetClock clock;
  PtyConsole console(pty.slave, clock.Reader());
  const pid_t self = getpid();
  const auto presenterThread = static_cast<pid_t>(syscall(SYS_gettid));
  // The terminal answers in two pieces, both long after the end began, the
  // second only once the first has been read.
  std::thread terminal([&] {
    const auto waiting = [&] { return pty.Unread() == 0 && WaitsForInput(self, presenterThread); };
    if (!WaitUntil(waiting)) return;
    clock.Pass(std::chrono::milliseconds(700));
    pty.Type("\x1bP1$r4 q\x1b");
    // (Typed even when korv no longer waits, to be seen left over.)
    WaitUntil(waiting, 2);
    clock.Pass(std::chrono::milliseconds(200));
    pty.Type("\\\x1b[?64;1;22c");
  });
  console.presenter.Restore();
  terminal.join();
  EXPECT_EQ(pty.Unread(), 0) << "nothing is left for the shell";
  EXPECT_NE(pty.Shown("\x1b[?1036r").find("\x1b[4 q"), std::string::npos) << "the style told";
}

TEST(TerminalAnswers, AMalformedAnswerLosesNoKeyTypedAfterIt) {
  const std::string longDcs = "\x1bP" + std::string(100000, '1') + "\x1b\\";
  const std::string_view answers[] = {"\x1bP1$r4 q", "\x1b[?64;1", "\x1bP1$r4 q\x1b[?64c", longDcs};
  for (const std::string_view answer : answers) {
    const std::string name = answer.substr(0, 12) == answer ? std::string(answer) : "100 KB";
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    SetClock clock;
    PtyConsole console(pty.slave, clock.Reader());
    std::vector<Key> keys;
    // (In pieces, which the pty holds at most a few KB of.)
    for (std::size_t at = 0; at < answer.size(); at += 1024) {
      const std::string_view piece = answer.substr(at, 1024);
      pty.Type(piece);
      ASSERT_TRUE(WaitUntil([&] { return pty.Unread() >= static_cast<int>(piece.size()); }));
      while (console.presenter.KeyWaiting()) keys.push_back(console.presenter.ReadKey());
    }
    clock.Pass(kAnswerWait);
    while (console.presenter.KeyWaiting()) keys.push_back(console.presenter.ReadKey());
    pty.Type("3\r");
    do {
      keys.push_back(console.presenter.ReadKey());
    } while (keys.back() != kEnter);
    ASSERT_GE(keys.size(), 2u) << name;
    EXPECT_EQ(keys[keys.size() - 2], kThree) << name;
    if (answer.size() < 64) {
      EXPECT_EQ(keys.size(), 2u) << name << ": " << Show(keys);
    }
    console.presenter.Restore();
  }
}

// korv itself on a pseudo-terminal that is its controlling terminal; the
// test is the terminal. Returns the child.
pid_t StartKorv(const Pty& pty) {
  if (pty.slave < 0) return -1;
  const std::string name = ptsname(pty.master);
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    const int slave = open(name.c_str(), O_RDWR);
    for (int fd = 0; fd <= 2; ++fd) dup2(slave, fd);
    if (slave > 2) close(slave);
    testing::DefaultDispositions();
    char* argv[] = {const_cast<char*>("korv"), nullptr};
    char* environment[] = {const_cast<char*>("TERM=xterm"), const_cast<char*>("LANG=C.UTF-8"),
                           nullptr};
    execve(KORV_BINARY, argv, environment);
    _exit(127);
  }
  return child;
}

// korv started on its pty, ended with the test if it still runs.
struct KorvOnPty {
  KorvOnPty() : child(StartKorv(pty)), guard{child} {}
  Pty pty;
  pid_t child;
  ChildGuard guard;
};

// How korv waits for input: in poll or not, and where it can be read, with
// what time limit (-1: for ever).
struct InputWait {
  bool polling = false;
  std::optional<int> limitMs;
};
InputWait InputWaitOf(pid_t process) {
  std::ifstream file("/proc/" + std::to_string(process) + "/syscall");
  long number = -1;
  std::string fds, count, timeout;
  file >> number >> fds >> count >> timeout;
#ifdef SYS_poll
  if (number == SYS_poll) return {true, static_cast<int>(std::stoul(timeout, nullptr, 16))};
#endif
  if (number == SYS_ppoll) return {true, timeout == "0x0" ? std::optional<int>(-1) : std::nullopt};
  return {};
}

// Whether korv waits for input with no time limit: what it held has been
// decided, the answers' time included.
bool WaitsForInputForEver(pid_t process) { return InputWaitOf(process).limitMs == -1; }

// Whether korv waits for input longer than the Esc wait, as it does for the
// rest of an answer begun (where poll's time limit cannot be read, whether
// it waits with one).
bool WaitsPastTheEscWait(pid_t process) {
  const InputWait wait = InputWaitOf(process);
  return wait.polling && wait.limitMs != -1 && wait.limitMs.value_or(kEscapeWait.count() + 1) > kEscapeWait.count();
}

struct KorvEnd {
  int status = -1;
  std::string shown;
  int leftForTheShell = -1;
};

KorvEnd WaitForTheEnd(Pty& pty, pid_t child) {
  KorvEnd end;
  int status = 0;
  if (WaitForChild(child, &status) == child && WIFEXITED(status)) end.status = WEXITSTATUS(status);
  end.shown = pty.Shown();
  end.leftForTheShell = pty.Unread();
  return end;
}

constexpr std::string_view kTurn = "3\r3\r4\r5\r1\r";

TEST(TerminalAnswers, KorvTakesAnswersInPiecesAtTheStartAndAtItsEnd) {
  {
    // Answered in pieces before the first question, each read before the next.
    KorvOnPty korv;
    ASSERT_GT(korv.child, 0);
    ASSERT_NE(korv.pty.Shown("\x1b[c").find("\x1bP$q q\x1b\\\x1b[c"), std::string::npos);
    // Each piece after the first comes only once korv, holding the answer
    // begun, waits for its rest longer than it waits after an Esc.
    for (const std::string_view piece : {"\x1bP1$r4 q\x1b", "\\\x1b", "[?64;1;22c"}) {
      korv.pty.Type(piece);
      if (piece.back() == 'c') break;
      ASSERT_TRUE(WaitUntil([&] { return korv.pty.Unread() == 0 && WaitsPastTheEscWait(korv.child); }));
    }
    ASSERT_NE(korv.pty.Shown("Piles: ? ").find("Piles: ? "), std::string::npos);
    korv.pty.Type(kTurn);
    const KorvEnd end = WaitForTheEnd(korv.pty, korv.child);
    EXPECT_EQ(end.status, 0);
    EXPECT_NE(end.shown.find("From pile"), std::string::npos);
    EXPECT_EQ(end.shown.find("Redo"), std::string::npos);
    EXPECT_NE(end.shown.find("\x1b[4 q"), std::string::npos);
    EXPECT_EQ(end.leftForTheShell, 0);
  }
  {
    // Answered only once the turn is over and korv waits at its end.
    KorvOnPty korv;
    ASSERT_GT(korv.child, 0);
    ASSERT_NE(korv.pty.Shown("Piles: ? ").find("Piles: ? "), std::string::npos);
    korv.pty.Type(kTurn);
    ASSERT_NE(korv.pty.Shown("stop? ").find("stop? "), std::string::npos);
    const auto waiting = [&] { return korv.pty.Unread() == 0 && WaitsForInput(korv.child, korv.child); };
    for (const std::string_view piece : {"\x1bP1$r4 q\x1b", "\\\x1b", "[?64;1;22c"}) {
      ASSERT_TRUE(WaitUntil(waiting));
      korv.pty.Type(piece);
    }
    const KorvEnd end = WaitForTheEnd(korv.pty, korv.child);
    EXPECT_EQ(end.status, 0);
    EXPECT_NE(end.shown.find("\x1b[4 q"), std::string::npos);
    EXPECT_EQ(end.leftForTheShell, 0) << "nothing is left for the shell";
  }
}

TEST(TerminalAnswers, KorvLosesNoKeyAfterAnUnendedAnswer) {
  for (const std::string_view answer : {"\x1bP1$r4 q", "\x1b[?64;1"}) {
    KorvOnPty korv;
    ASSERT_GT(korv.child, 0);
    ASSERT_NE(korv.pty.Shown("\x1b[c").find("\x1b[c"), std::string::npos);
    korv.pty.Type(answer);
    // korv holds the answer begun for its time; then, that time up, what it
    // held is decided and korv waits for keys for ever.
    ASSERT_TRUE(WaitUntil([&] { return WaitsPastTheEscWait(korv.child); }));
    ASSERT_TRUE(WaitUntil([&] { return korv.pty.Unread() == 0 && WaitsForInputForEver(korv.child); }));
    korv.pty.Type(kTurn);
    const KorvEnd end = WaitForTheEnd(korv.pty, korv.child);
    EXPECT_EQ(end.status, 0) << answer.substr(1);
    EXPECT_NE(end.shown.find("From pile"), std::string::npos) << answer.substr(1);
    EXPECT_EQ(end.shown.find("Redo"), std::string::npos) << answer.substr(1);
    EXPECT_EQ(end.leftForTheShell, 0) << answer.substr(1);
  }
}

}  // namespace
}  // namespace korv::terminal

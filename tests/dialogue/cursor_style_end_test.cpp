// The cursor style korv leaves on a real pseudo-terminal at every end: the
// one the terminal told at start, or, where it told none, its own default
// (CSI 0 SP q), never a style of korv's choosing.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <string_view>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/pty_session.hpp"
#include "support/wait.hpp"

namespace korv {
namespace {

constexpr std::string_view kQuestions = "\x1bP$q q\x1b\\\x1b[c";

// korv on an 80x25 pseudo-terminal that is its controlling terminal, as an
// xterm outside any multiplexer.
class KorvOnPty {
 public:
  KorvOnPty() {
    child_ = testing::ForkSessionOnPty(master_);
    if (child_ == 0) {
      char* environment[] = {const_cast<char*>("TERM=xterm-256color"), const_cast<char*>("LANG=C.UTF-8"),
                             const_cast<char*>("HOME=/nonexistent"), nullptr};
      char* argv[] = {const_cast<char*>("korv"), nullptr};
      execve(KORV_BINARY, argv, environment);
      _exit(127);
    }
  }
  ~KorvOnPty() {
    if (child_ > 0 && !ended_) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  KorvOnPty(const KorvOnPty&) = delete;
  KorvOnPty& operator=(const KorvOnPty&) = delete;

  bool Started() const { return child_ > 0; }
  // Reads until what korv wrote from offset from on holds text; false when
  // it does not within the time limit.
  bool WaitFor(std::string_view text, std::size_t from = 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (output.find(text, from) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline || ReadSome(100) == kGone) return false;
    }
    return true;
  }
  void Type(std::string_view bytes) const {
    [[maybe_unused]] const ssize_t n = write(master_, bytes.data(), bytes.size());
  }
  void Signal(int signal) const { kill(child_, signal); }
  // Reads what korv writes until the terminal's last user has gone, typing
  // keys (if any) whenever nothing comes; its exit status, or -1 when it did
  // not exit.
  int End(std::string_view keys = {}) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int got = 0; std::chrono::steady_clock::now() < deadline && got != kGone; got = ReadSome(100)) {
      if (got == 0) Type(keys);
    }
    int status = 0;
    ended_ = true;
    if (testing::WaitForChild(child_, &status) != child_) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::string output;

 private:
  static constexpr int kGone = -1;
  // 1 when bytes came, 0 when none within waitMs, kGone once nobody holds
  // the terminal any more.
  int ReadSome(int waitMs) {
    pollfd ready{master_, POLLIN, 0};
    if (poll(&ready, 1, waitMs) <= 0) return 0;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return kGone;
    output.append(buffer, static_cast<std::size_t>(n));
    return 1;
  }

  int master_ = -1;
  pid_t child_ = -1;
  bool ended_ = false;
};

// The last cursor style ("CSI n SP q") in the bytes, or -1.
int LastCursorStyle(const std::string& bytes) {
  for (std::size_t at = bytes.rfind(" q"); at != std::string::npos && at >= 3; at = bytes.rfind(" q", at - 1)) {
    const std::size_t start = bytes.rfind("\x1b[", at);
    if (start == std::string::npos) return -1;
    const std::string number = bytes.substr(start + 2, at - start - 2);
    if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos) return std::stoi(number);
  }
  return -1;
}

enum class End { kStopAnswer, kBreak, kTerminate, kHangUp };

struct Case {
  const char* name;
  End end;
  bool answers;  // the terminal answers the questions of the start
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class CursorStyleAtTheEnd : public ::testing::TestWithParam<Case> {};

TEST_P(CursorStyleAtTheEnd, IsTheOneTheTerminalToldElseItsDefault) {
  const Case& c = GetParam();
  KorvOnPty korv;
  ASSERT_TRUE(korv.Started());
  ASSERT_TRUE(korv.WaitFor(kQuestions)) << "the start asks for the cursor style";
  // A terminal whose own cursor is a blinking bar (5), as xterm answers.
  if (c.answers) korv.Type("\x1bP1$r5 q\x1b\\\x1b[?64;1;22c");
  ASSERT_TRUE(korv.WaitFor("Piles: ? "));
  // A key echoed: korv has read the answers, which came before it.
  const std::size_t prompt = korv.output.find("Piles: ? ");
  korv.Type("x");
  ASSERT_TRUE(korv.WaitFor("x", prompt + 9));
  const std::size_t beforeEnd = korv.output.size();
  std::string_view typeUntilEnd;
  switch (c.end) {
    case End::kStopAnswer:
      korv.Type("\x7f" "3\r3\r4\r5\r");
      ASSERT_TRUE(korv.WaitFor("Press 1 to stop? ", beforeEnd));
      korv.Type("1\r");
      break;
    case End::kBreak:
      korv.Type("\x03");
      ASSERT_TRUE(korv.WaitFor("Hit any key", beforeEnd));
      // (Keys typed before korv waits for the key are discarded: one is
      // typed until it ends.)
      typeUntilEnd = "z";
      break;
    case End::kTerminate:
      korv.Signal(SIGTERM);
      break;
    case End::kHangUp:
      korv.Signal(SIGHUP);
      break;
  }
  const int status = korv.End(typeUntilEnd);
  EXPECT_EQ(status, c.end == End::kTerminate ? 128 + SIGTERM : c.end == End::kHangUp ? 128 + SIGHUP : 0);
  const std::string end = korv.output.substr(beforeEnd);
  EXPECT_EQ(LastCursorStyle(end), c.answers ? 5 : 0) << ::testing::PrintToString(end);
  EXPECT_EQ(korv.output.find("\x1b[2 q"), std::string::npos) << "no style of korv's own choosing";
  EXPECT_NE(end.find("\x1b[?25h"), std::string::npos) << "the cursor shown";
}

INSTANTIATE_TEST_SUITE_P(Ends, CursorStyleAtTheEnd,
                         ::testing::Values(Case{"StopAnswerSilentTerminal", End::kStopAnswer, false},
                                           Case{"StopAnswerAnsweringTerminal", End::kStopAnswer, true},
                                           Case{"BreakSilentTerminal", End::kBreak, false},
                                           Case{"BreakAnsweringTerminal", End::kBreak, true},
                                           Case{"TerminateSilentTerminal", End::kTerminate, false},
                                           Case{"TerminateAnsweringTerminal", End::kTerminate, true},
                                           Case{"HangUpSilentTerminal", End::kHangUp, false},
                                           Case{"HangUpAnsweringTerminal", End::kHangUp, true}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korv

// A terminal with no screen to draw (TERM=dumb, or no TERM): korv on a
// pseudo-terminal in its own line mode, as an Emacs shell buffer or a CI log
// runs it. The dialogue comes as plain lines; the terminal echoes the answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "support/pty_session.hpp"
#include "support/wait.hpp"

namespace korv {
namespace {

// What a run's standard input and output are, and what it runs.
struct RunSetup {
  int input = -1;             // standard input, or -1 for the terminal itself
  bool outputClosed = false;  // standard output closed instead of the terminal
  std::vector<const char*> command{KORV_BINARY};
};

// korv (or the command given) in a session of its own on a fresh
// pseudo-terminal in line mode, with the environment's TERM as given
// (nullptr: not set).
class TeletypeRun {
 public:
  explicit TeletypeRun(const char* term, RunSetup setup = {}) {
    child_ = testing::ForkSessionOnPty(master_);
    if (child_ == 0) {
      if (setup.input >= 0) dup2(setup.input, 0);
      if (setup.outputClosed) close(1);
      setenv("LANG", "C.UTF-8", 1);
      setenv("PS1", "$ ", 1);
      unsetenv("LC_ALL");
      unsetenv("LC_CTYPE");
      if (term) {
        setenv("TERM", term, 1);
      } else {
        unsetenv("TERM");
      }
      setup.command.push_back(nullptr);
      execv(setup.command[0], const_cast<char* const*>(setup.command.data()));
      _exit(127);
    }
  }
  ~TeletypeRun() {
    if (child_ > 0 && waitpid(child_, nullptr, WNOHANG) == 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  TeletypeRun(const TeletypeRun&) = delete;
  TeletypeRun& operator=(const TeletypeRun&) = delete;

  // Reads until the output ends with text; false after the time limit.
  bool WaitForEnding(std::string_view text) {
    return WaitUntil([&] { return output_.ends_with(text); });
  }
  // Reads until the output from byte from on holds text; false after the
  // time limit.
  bool WaitForText(std::string_view text, std::size_t from = 0) {
    return WaitUntil([&] { return output_.find(text, from) != std::string::npos; });
  }

 private:
  template <typename Condition>
  bool WaitUntil(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd ready{master_, POLLIN, 0};
      if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
      char buffer[4096];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;
      output_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }

 public:
  // Reads what is there now, without waiting: a program that draws much is
  // not held back by a full terminal.
  void Drain() {
    pollfd ready{master_, POLLIN, 0};
    char buffer[4096];
    while (poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN)) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return;
      output_.append(buffer, static_cast<std::size_t>(n));
    }
  }
  // Types a line as the keyboard does: Enter is a carriage return.
  void Type(std::string_view keys) const {
    [[maybe_unused]] const ssize_t n = write(master_, keys.data(), keys.size());
  }
  // Whether the program is stopped now.
  bool Stopped() const {
    int status = 0;
    return waitpid(child_, &status, WUNTRACED | WNOHANG) == child_ && WIFSTOPPED(status);
  }
  // The exit status once the program has ended, or -1.
  int Status() {
    int status = 0;
    const bool ended = testing::WaitForChild(child_, &status) == child_;
    child_ = -1;  // ended, or killed after the time limit
    if (!ended) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& Output() const { return output_; }
  pid_t Pid() const { return child_; }
  // Whether the terminal's line mode is off: korv has taken it.
  bool Taken() const {
    termios settings{};
    const int slave = open(ptsname(master_), O_RDWR | O_NOCTTY);
    const bool taken = slave >= 0 && tcgetattr(slave, &settings) == 0 && !(settings.c_lflag & ICANON);
    if (slave >= 0) close(slave);
    return taken;
  }
  // The process group in the terminal's foreground.
  pid_t ForegroundGroup() const { return tcgetpgrp(master_); }

 private:
  int master_ = -1;
  pid_t child_ = -1;
  std::string output_;
};

class Teletype : public ::testing::TestWithParam<const char*> {};

TEST_P(Teletype, PlainLinesAndEachAnswerEchoedOnceByTheTerminal) {
  TeletypeRun run(GetParam());
  // Each answer is typed once its question has been asked.
  const char* answers[][2] = {{"Piles: ? ", "3\r"},
                              {"pile 1 should have?\r\n? ", "3\r"},
                              {"pile 2 should have?\r\n? ", "4\r"},
                              {"pile 3 should have?\r\n? ", "x5\r"},
                              {"Redo from start\r\n? ", "5\r"},
                              {"Press 1 to stop? ", "1\r"}};
  for (const auto& [question, answer] : answers) {
    ASSERT_TRUE(run.WaitForEnding(question)) << run.Output();
    run.Type(answer);
  }
  EXPECT_EQ(run.Status(), 0);
  run.WaitForEnding("1\r\n");
  EXPECT_EQ(run.Output(),
            "Piles: ? 3\r\n"
            "How many matches, pile 1 should have?\r\n? 3\r\n"
            "How many matches, pile 2 should have?\r\n? 4\r\n"
            "How many matches, pile 3 should have?\r\n? x5\r\n"
            "\r\nRedo from start\r\n? 5\r\n"
            "From pile  1  remove  2  matches. ----I'm winning.....\r\n"
            "\r\n\r\nPress 1 to stop? 1\r\n");
}

// No key wait follows (the terminal is no screen, as a serial line is not
// the PC's console), and the line ends before the shell's prompt comes.
TEST_P(Teletype, CtrlCGivesTheBreakAndTheLineEnds) {
  TeletypeRun run(GetParam());
  ASSERT_TRUE(run.WaitForEnding("Piles: ? "));
  run.Type("12");
  ASSERT_TRUE(run.WaitForEnding("12"));
  run.Type("\x03");
  ASSERT_TRUE(run.WaitForEnding("*Break*\r\n")) << run.Output();
  EXPECT_EQ(run.Status(), 0);
  EXPECT_EQ(run.Output(), "Piles: ? 12^C*Break*\r\n");
}

TEST_P(Teletype, BytesFromTheInputShowAsGlyphsAndNeverAsControls) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // CSI of the 8-bit controls, and Ctrl-A, in an answer read from a pipe.
  const std::string answers = "\x9b" "2J\x01\r-1\r1\r";
  ASSERT_EQ(write(ends[1], answers.data(), answers.size()), static_cast<ssize_t>(answers.size()));
  close(ends[1]);
  TeletypeRun run(GetParam(), RunSetup{.input = ends[0]});
  close(ends[0]);
  EXPECT_EQ(run.Status(), 0);
  run.WaitForEnding("stop? 1\r\n");
  EXPECT_EQ(run.Output(),
            "Piles: ? \xc2\xa2" "2J\xe2\x98\xba\r\n\r\nRedo from start\r\n"
            "Piles: ? -1\r\n\r\n\r\nPress 1 to stop? 1\r\n");
}

INSTANTIATE_TEST_SUITE_P(Terms, Teletype, ::testing::Values("dumb", "", nullptr),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(!info.param ? "unset" : *info.param ? info.param : "empty");
                         });

// On a terminal with a screen, Ctrl-Z is a key like the others, as on the PC:
// raw mode gives the terminal no signal characters.
TEST(ScreenTerminal, CtrlZTypesACharacterAndDoesNotStopTheRun) {
  TeletypeRun run("xterm");
  ASSERT_TRUE(run.WaitForText("Piles: ?"));
  run.Type("\x1a");
  ASSERT_TRUE(run.WaitForText("\xe2\x86\x92")) << "the glyph of character 26";
  EXPECT_FALSE(run.Stopped());
  run.Type("\x7f" "0\r");
  ASSERT_TRUE(run.WaitForText("stop?")) << run.Output();
  run.Type("1\r");
  EXPECT_EQ(run.Status(), 0);
}

// With standard output closed the keys' terminal is the screen; korv's own
// descriptor for it does not take the number of standard output, where the
// dialogue's bytes would reach the screen: the dialogue cannot be written,
// which ends the run with the report of the write error.
TEST(ScreenTerminal, WithStandardOutputClosedItsNumberStaysClosed) {
  TeletypeRun run("xterm", RunSetup{.outputClosed = true});
  EXPECT_EQ(run.Status(), 1);
  run.WaitForText("korv: write error: Bad file descriptor\r\n");
  EXPECT_NE(run.Output().find("korv: write error: Bad file descriptor\r\n"), std::string::npos)
      << run.Output();
  EXPECT_EQ(run.Output().find("Piles: ?"), std::string::npos) << "no dialogue on the screen";
}

// How a stopped korv is continued in the background before the shell's fg.
enum class ContinuedBy { kBg, kSignal };

class JobControl : public ::testing::TestWithParam<ContinuedBy> {};

// Under a shell with job control: korv stopped from outside, continued in
// the background (the shell's bg, or a SIGCONT from outside), cannot have
// its terminal and stops again as such a job does; fg then brings it back
// drawn at once, over the shell's lines, and it goes on.
TEST_P(JobControl, BackInTheForegroundTheScreenIsDrawnAtOnce) {
  if (access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "bash is not installed; this test runs korv under it";
  TeletypeRun shell("xterm", RunSetup{.command = {"/bin/bash", "--norc", "--noprofile", "-i"}});
  ASSERT_TRUE(shell.WaitForEnding("$ ")) << shell.Output();
  // Job changes reported at once: the test knows when the shell has seen them.
  shell.Type("set -b\r");
  ASSERT_TRUE(shell.WaitForEnding("$ "));
  shell.Type(KORV_BINARY "\r");
  ASSERT_TRUE(shell.WaitForText("Piles: ? ")) << shell.Output();
  const pid_t job = shell.ForegroundGroup();
  ASSERT_GT(job, 0);
  ASSERT_NE(job, shell.Pid());
  kill(-job, SIGTSTP);
  ASSERT_TRUE(shell.WaitForEnding("$ ")) << shell.Output();
  const std::size_t stopped = shell.Output().size();
  if (GetParam() == ContinuedBy::kBg) {
    shell.Type("bg\r");
  } else {
    kill(-job, SIGCONT);
  }
  ASSERT_TRUE(shell.WaitForText("Stopped", stopped)) << "stopped again: " << shell.Output().substr(stopped);
  const std::size_t fg = shell.Output().size();
  shell.Type("fg\r");
  ASSERT_TRUE(shell.WaitForText("\x1b[2J", fg)) << "drawn anew: " << shell.Output().substr(fg);
  ASSERT_TRUE(shell.WaitForText("Piles: ? ", fg)) << shell.Output().substr(fg);
  shell.Type("0\r");
  ASSERT_TRUE(shell.WaitForText("stop?", fg)) << shell.Output().substr(fg);
  shell.Type("1\r");
  ASSERT_TRUE(shell.WaitForEnding("$ ")) << shell.Output().substr(fg);
  shell.Type("echo status=$?\r");
  EXPECT_TRUE(shell.WaitForText("status=0")) << shell.Output().substr(fg);
}

INSTANTIATE_TEST_SUITE_P(Continued, JobControl, ::testing::Values(ContinuedBy::kBg, ContinuedBy::kSignal),
                         [](const ::testing::TestParamInfo<ContinuedBy>& info) {
                           return std::string(info.param == ContinuedBy::kBg ? "by_bg" : "by_a_signal");
                         });

// The bytes that give the terminal back end with this (the terminal kind
// xterm's): the start never sends it.
constexpr std::string_view kRestoreEnd = "\x1b[?1036r";

struct StopFromOutside {
  const char* name;
  std::vector<const char*> shell;  // an interactive shell with job control
  int signal;
};

void PrintTo(const StopFromOutside& stop, std::ostream* out) { *out << stop.name; }

const std::vector<const char*> kDash = {"/bin/dash", "-i"};
const std::vector<const char*> kBash = {"/bin/bash", "--norc", "--noprofile", "-i"};

class StopsUnderAShell : public ::testing::TestWithParam<StopFromOutside> {};

// A stop sent from outside to korv in the foreground (SIGTSTP, or SIGTTIN and
// SIGTTOU, which the system itself sends only to a job behind) gives the
// terminal back before the shell reports the stop; fg takes it again, and
// the keys typed at once after fg keep their Enters, whatever line mode the
// shell gave the terminal back in (dash: its own line mode, which turns each
// Enter into a line feed).
TEST_P(StopsUnderAShell, GiveTheTerminalBackAndKeysTypedAfterFgKeepTheirEnters) {
  const StopFromOutside& stop = GetParam();
  if (access(stop.shell[0], X_OK) != 0) GTEST_SKIP() << stop.shell[0] << " is not installed";
  TeletypeRun shell("xterm", RunSetup{.command = stop.shell});
  ASSERT_TRUE(shell.WaitForEnding("$ ")) << shell.Output();
  shell.Type(KORV_BINARY "\r");
  ASSERT_TRUE(shell.WaitForText("Piles: ? ")) << shell.Output();
  ASSERT_TRUE(testing::WaitUntil([&] { return shell.Taken(); }));
  const pid_t job = shell.ForegroundGroup();
  ASSERT_GT(job, 0);
  ASSERT_NE(job, shell.Pid());
  const std::size_t before = shell.Output().size();
  kill(-job, stop.signal);
  ASSERT_TRUE(shell.WaitForText("Stopped", before)) << shell.Output().substr(before);
  ASSERT_TRUE(shell.WaitForEnding("$ ")) << shell.Output().substr(before);
  const std::string stopped = shell.Output().substr(before);
  const std::size_t givenBack = stopped.find(kRestoreEnd);
  ASSERT_NE(givenBack, std::string::npos) << "given back: " << stopped;
  EXPECT_LT(givenBack, stopped.find("Stopped")) << stopped;
  // The whole turn typed with fg, as a quick typist does.
  const std::size_t fg = shell.Output().size();
  shell.Type("fg\r3\r3\r4\r5\r1\r");
  ASSERT_TRUE(shell.WaitForText("\x1b[2J", fg)) << "drawn anew: " << shell.Output().substr(fg);
  ASSERT_TRUE(shell.WaitForText("stop?", fg)) << "every Enter taken: " << shell.Output().substr(fg);
  ASSERT_TRUE(shell.WaitForEnding("$ ")) << shell.Output().substr(fg);
  shell.Type("echo status=$?\r");
  EXPECT_TRUE(shell.WaitForText("status=0", fg)) << shell.Output().substr(fg);
}

INSTANTIATE_TEST_SUITE_P(
    Shells, StopsUnderAShell,
    ::testing::Values(StopFromOutside{"dash_tstp", kDash, SIGTSTP},
                      StopFromOutside{"dash_ttin", kDash, SIGTTIN},
                      StopFromOutside{"dash_ttou", kDash, SIGTTOU},
                      StopFromOutside{"bash_tstp", kBash, SIGTSTP},
                      StopFromOutside{"bash_ttin", kBash, SIGTTIN},
                      StopFromOutside{"bash_ttou", kBash, SIGTTOU}),
    [](const ::testing::TestParamInfo<StopFromOutside>& info) { return std::string(info.param.name); });

// A storm of stops in a process group whose stops the system drops (korv in
// a session of its own): each gives the terminal back in its line mode and
// takes it again at once. Keys typed meanwhile keep their Enters.
TEST(StopStorm, KeysTypedDuringTheStormKeepTheirEnters) {
  TeletypeRun run("xterm");
  ASSERT_TRUE(run.WaitForText("Piles: ? ")) << run.Output();
  ASSERT_TRUE(testing::WaitUntil([&] { return run.Taken(); }));
  const std::string_view keys = "3\r3\r4\r5\r1\r";
  constexpr int kStops = 1000;
  std::size_t typed = 0;
  for (int stop = 0; stop < kStops; ++stop) {
    kill(run.Pid(), SIGTSTP);
    // A key now and then, spread over the storm.
    if (stop % (kStops / static_cast<int>(keys.size() + 1)) == 0 && typed < keys.size() && stop > 0) {
      run.Type(keys.substr(typed++, 1));
    }
    run.Drain();
  }
  run.Type(keys.substr(typed));
  EXPECT_EQ(run.Status(), 0) << "every Enter taken";
}

}  // namespace
}  // namespace korv

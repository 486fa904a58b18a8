// The colour conventions on a real pseudo-terminal: korv draws its screen in
// colour, and in the terminal's own colours when NO_COLOR is set (to anything
// but the empty text) or the terminal shows no colours, as its terminfo
// description or, without one, its name tells. The screen, the cursor shapes
// and the dialogue are the same either way.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/pty_session.hpp"
#include "support/terminfo_description.hpp"
#include "support/wait.hpp"

namespace korv {
namespace {

// A folder of terminfo descriptions for TERMINFO, and the home folder of the
// run (so that no ~/.terminfo of the machine counts), removed at the end.
struct Scratch {
  Scratch() {
    char pattern[] = "/tmp/korv-colour-XXXXXX";
    path = mkdtemp(pattern);
    Put("korv-plain", testing::Compiled({.names = "korv-plain|described without colours", .colours = -1}));
    Put("vt100", testing::Compiled({.names = "vt100|a vt100 described with colours", .colours = 8}));
  }
  ~Scratch() { std::filesystem::remove_all(path); }
  void Put(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(path + "/terminfo/" + name.substr(0, 1));
    std::ofstream(path + "/terminfo/" + name.substr(0, 1) + "/" + name, std::ios::binary) << bytes;
  }
  std::string path;
};

struct TerminalRun {
  std::string output;
  int status = -1;
};

// One turn (piles 3, 4, 5, then 1 to stop) typed into korv on an 80x25
// pseudo-terminal that is its controlling terminal, with exactly this
// environment; everything korv wrote until it ended.
TerminalRun TurnOnATerminal(const std::vector<std::string>& environment) {
  TerminalRun run;
  int master = -1;
  const pid_t child = testing::ForkSessionOnPty(master);
  if (child < 0) return run;
  if (child == 0) {
    std::vector<char*> variables;
    for (const std::string& variable : environment) variables.push_back(const_cast<char*>(variable.c_str()));
    variables.push_back(nullptr);
    char* argv[] = {const_cast<char*>("korv"), nullptr};
    execve(KORV_BINARY, argv, variables.data());
    _exit(127);
  }
  // The bytes until the terminal's last user has gone (a read error then).
  // The keys are typed once the first question is drawn, with the cursor
  // of the line editor (typed earlier they would be read before anything
  // is drawn); keys typed ahead are kept for the questions to come.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool typed = false;
  while (std::chrono::steady_clock::now() < deadline) {
    if (!typed && run.output.find("Piles: ? ") != std::string::npos) {
      const std::string keys = "3\r3\r4\r5\r1\r";
      typed = write(master, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
    }
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 100) < 0) break;
    if (!(ready.revents & (POLLIN | POLLHUP))) continue;
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    run.output.append(buffer, static_cast<std::size_t>(n));
  }
  int status = 0;
  if (testing::WaitForChild(child, &status) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  close(master);
  return run;
}

// Whether any "CSI ... m" sets a colour: a foreground or background, of the
// 8, 16, 256 or 24-bit kind, or bold (the bright colours of the Linux console).
bool SendsColour(const std::string& bytes) {
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
    const std::size_t end = bytes.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || bytes[end] != 'm') continue;
    std::size_t from = at + 2;
    while (from < end) {
      const std::size_t semicolon = std::min(bytes.find(';', from), end);
      const int parameter = semicolon == from ? 0 : std::stoi(bytes.substr(from, semicolon - from));
      if (parameter == 1 || (parameter >= 30 && parameter <= 49) || (parameter >= 90 && parameter <= 107)) {
        return true;
      }
      from = semicolon + 1;
    }
  }
  return false;
}

TEST(ColourConventions, ColourUnlessNoColorIsSetOrTheTerminalHasNone) {
  const Scratch scratch;
  struct Case {
    std::vector<std::string> environment;  // beside LANG, HOME and TERMINFO
    bool colour;
  };
  const Case cases[] = {
      {{"TERM=xterm-256color"}, true},
      {{"TERM=xterm-256color", "NO_COLOR=1"}, false},
      {{"TERM=xterm-256color", "NO_COLOR="}, true},  // empty: as if not set
      {{"TERM=xterm-256color", "COLORTERM=truecolor"}, true},
      {{"TERM=xterm-256color", "COLORTERM=truecolor", "NO_COLOR=yes"}, false},
      {{"TERM=linux", "NO_COLOR=1"}, false},
      {{"TERM=tmux-256color", "TMUX=/tmp/tmux-0/default,1,0", "NO_COLOR=true"}, false},
      // Terminals without colours, by the machine's description or their name.
      {{"TERM=xterm-mono"}, false},
      {{"TERM=vt220"}, false},
      {{"TERM=linux-m"}, false},
      // The description in TERMINFO decides over the name.
      {{"TERM=korv-plain", "TERMINFO=" + scratch.path + "/terminfo"}, false},
      {{"TERM=vt100", "TERMINFO=" + scratch.path + "/terminfo"}, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> environment = {"LANG=C.UTF-8", "HOME=" + scratch.path};
    environment.insert(environment.end(), c.environment.begin(), c.environment.end());
    const std::string what = ::testing::PrintToString(c.environment);
    const TerminalRun run = TurnOnATerminal(environment);
    EXPECT_EQ(run.status, 0) << what;
    // The same screen either way: the advice drawn, the cursor an underline
    // while typing (in overwrite mode), the terminal given back.
    EXPECT_NE(run.output.find("From pile  1  remove  2  matches. ----I'm winning....."), std::string::npos)
        << what << ::testing::PrintToString(run.output);
    EXPECT_NE(run.output.find(c.environment[0] == "TERM=linux" || c.environment[0] == "TERM=linux-m"
                                  ? "\x1b[?2c"
                                  : "\x1b[3 q"),
              std::string::npos)
        << what;
    EXPECT_TRUE(run.output.ends_with("\x1b[?25h") || run.output.ends_with("\x1b[?1036r")) << what;
    EXPECT_EQ(SendsColour(run.output), c.colour) << what << ::testing::PrintToString(run.output);
  }
}

}  // namespace
}  // namespace korv

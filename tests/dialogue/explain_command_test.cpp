// korv --explain as a user runs it: the positions of the command line or of
// standard input, explained in text or JSON on standard output, the
// refusals on standard error with status 2, and the width of the text taken
// from COLUMNS or from the terminal that standard output is.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "explain/explain_json.hpp"
#include "support/shell.hpp"
#include "support/wait.hpp"

namespace korv {
namespace {

using testing::Quote;
using testing::ReadFile;
using testing::Shell;

struct Ran {
  std::string output;
  std::string errors;
  int status = -1;
};

// korv with the arguments (as sh reads them), standard input from the given
// bytes through a pipe, standard output into a pipe, COLUMNS as given (or
// unset).
Ran Korv(const std::string& arguments, const std::string& input = "",
         const char* columns = nullptr) {
  char directory[] = "/tmp/korv-explain-XXXXXX";
  if (mkdtemp(directory) == nullptr) return {};
  const std::string dir = directory;
  const std::string environment =
      columns == nullptr ? "env -u COLUMNS" : "env COLUMNS=" + Quote(columns);
  Ran ran;
  ran.output = Shell("printf %s " + Quote(input) + " | " + environment + " timeout 20 " +
                     KORV_BINARY + " " + arguments + " 2>" + dir + "/errors; echo $? >" + dir +
                     "/status");
  ran.errors = ReadFile(dir + "/errors");
  ran.status = std::atoi(ReadFile(dir + "/status").c_str());
  Shell("rm -r " + dir);
  return ran;
}

std::string Expected(const char* page) {
  return ReadFile(std::string(KORV_SOURCE_DIR "/tests/explain/expected/") + page);
}

TEST(ExplainCommand, ExplainsThePositionOfTheCommandLine) {
  struct Case {
    const char* arguments;
    const char* columns;
    const char* page;
  };
  const Case cases[] = {
      {"--explain 3 4 5", nullptr, "winning_3_4_5.txt"},
      {"--explain 3,4,5", nullptr, "winning_3_4_5.txt"},
      {"--explain '3, 4' 5", nullptr, "winning_3_4_5.txt"},
      {"3 --expl 4 -- 5", nullptr, "winning_3_4_5.txt"},
      {"--explain 1 2 3", nullptr, "zero_parity_1_2_3.txt"},
      {"--explain 1 1 1", nullptr, "singles_1_1_1.txt"},
      {"--explain 7", "132", "single_pile_7.txt"},
      {"--explain 0 0 0", "wide", "empty_0_0_0.txt"},
      {"--explain 7 12", "40", "winning_7_12_at_40.txt"},
      {"--explain 7 12", "79", "winning_7_12_at_40.txt"},
  };
  for (const Case& c : cases) {
    const Ran ran = Korv(c.arguments, "", c.columns);
    EXPECT_EQ(ran.status, 0) << c.arguments;
    EXPECT_EQ(ran.errors, "") << c.arguments;
    EXPECT_EQ(ran.output, Expected(c.page)) << c.arguments;
  }
}

TEST(ExplainCommand, ExplainsEachLineOfStandardInput) {
  const Ran text = Korv("--explain", "3 4 5\n\n  \n1,2,3\r\n7");
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.errors, "");
  EXPECT_EQ(text.output, Expected("winning_3_4_5.txt") + "\n" + Expected("zero_parity_1_2_3.txt") +
                             "\n" + Expected("single_pile_7.txt"));

  const Ran json = Korv("--explain --json", "3 4 5\n7\n");
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.errors, "");
  EXPECT_EQ(json.output, explain::ExplainJson({3, 4, 5}) + "\n" + explain::ExplainJson({7}) + "\n");
  EXPECT_EQ(Korv("--json 3 4 5").output, explain::ExplainJson({3, 4, 5}) + "\n");
  EXPECT_EQ(Korv("--explain", "").output, "");
}

// Each refused position is named with the game's own entry message; the
// others are still explained, and the status tells that one was refused.
TEST(ExplainCommand, RefusesWhatTheDialogueRefusesWithStatusTwo) {
  struct Case {
    const char* arguments;
    const char* input;
    const char* errors;
  };
  std::string fiftyOne = "--explain";
  for (int pile = 0; pile < 51; ++pile) fiftyOne += " 1";
  const Case cases[] = {
      {"--explain 3 51", "", "korv: '51' (pile 2): A pile holds 0 to 50 matches\n"},
      {"--explain -3", "", "korv: '-3' (pile 1): A pile holds 0 to 50 matches\n"},
      {"--explain 2.5", "", "korv: '2.5' (pile 1): A pile holds 0 to 50 matches\n"},
      {"--json x", "", "korv: 'x' (pile 1): A pile holds 0 to 50 matches\n"},
      {"--explain \"$(printf '\\033[2J')\"", "", "korv: '\\x1B[2J' (pile 1): A pile holds 0 to 50 matches\n"},
      {fiftyOne.c_str(), "", "korv: 51 piles: At most 50 piles\n"},
      {"--explain", "3\n4 5.0\n\n1 1 1 1 60\n",
       "korv: line 2: '5.0' (pile 2): A pile holds 0 to 50 matches\n"
       "korv: line 4: '60' (pile 5): A pile holds 0 to 50 matches\n"},
  };
  for (const Case& c : cases) {
    const Ran ran = Korv(c.arguments, c.input);
    EXPECT_EQ(ran.status, 2) << c.arguments;
    EXPECT_EQ(ran.errors, c.errors) << c.arguments;
    // Of the input's lines, only the first is a good position.
    EXPECT_EQ(ran.output, *c.input ? Korv("--explain 3").output : "") << c.arguments;
  }
  // Without --explain, sizes are words korv does not take.
  const Ran words = Korv("3 4 5");
  EXPECT_EQ(words.status, 2);
  EXPECT_TRUE(words.errors.starts_with("korv: unknown argument '3'")) << words.errors;
}

TEST(ExplainCommand, AnOutputThatCannotBeWrittenIsStatusOne) {
  const std::string status =
      Shell(std::string("env -u COLUMNS timeout 20 ") + KORV_BINARY +
            " --explain 3 4 5 >/dev/full 2>/dev/null; echo $?");
  EXPECT_EQ(status, "1\n");
}

// The width of the terminal that standard output is, when COLUMNS is not set.
// The terminal ends its lines in CR LF.
std::string OnTerminalOfWidth(int columns, const char* arguments) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "no pty";
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  winsize size{};
  size.ws_row = 25;
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(slave, TIOCSWINSZ, &size);
  const pid_t child = fork();
  if (child == 0) {
    dup2(slave, STDOUT_FILENO);
    unsetenv("COLUMNS");
    execl("/bin/sh", "sh", "-c", (std::string("exec ") + KORV_BINARY + " " + arguments).c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(slave);
  std::string bytes;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    if (std::chrono::steady_clock::now() > deadline || poll(&ready, 1, 100) < 0) break;
    if (ready.revents == 0) continue;
    char buffer[4096];
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;  // every writer has gone
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  int status = 0;
  testing::WaitForChild(child, &status);
  close(master);
  std::string text;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes.compare(at, 2, "\r\n") != 0) text += bytes[at];
  }
  return text;
}

TEST(ExplainCommand, TakesTheWidthOfTheTerminal) {
  EXPECT_EQ(OnTerminalOfWidth(60, "--explain 7 12"), Expected("winning_7_12_at_40.txt"));
  EXPECT_EQ(OnTerminalOfWidth(100, "--explain 3 4 5"), Expected("winning_3_4_5.txt"));
  EXPECT_EQ(OnTerminalOfWidth(39, "--explain $(yes 50 | head -50)"),
            Expected("fifty_of_50_at_40.txt"));
}

}  // namespace
}  // namespace korv

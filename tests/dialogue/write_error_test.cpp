// Output that cannot be written is a failure, as the system's filters report
// one: "korv: write error: " and the system's text on standard error, status
// 1, whatever the reason; the input the lost dialogue did not use stays for
// the next reader, and a terminal taken for the keys is given back first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "support/pty.hpp"
#include "support/shell.hpp"
#include "support/wait.hpp"

namespace korv {
namespace {

using testing::Quote;
using testing::ReadFile;
using testing::Shell;

constexpr const char* kAnswers = "3\r3\r4\r5\r1\rREST\r";

struct WriteErrorCase {
  const char* name;
  // The command, in which KORV is the program (run with a time limit: a hang
  // ends with timeout's own status), its standard input the answers and err
  // the file for standard error.
  const char* command;
  const char* error;  // the system's text for the error
  // What the next reader of the input file gets: nothing korv wrote used any.
  bool restLeftWhole;
};

void PrintTo(const WriteErrorCase& failing, std::ostream* out) { *out << failing.name; }

class WriteError : public ::testing::TestWithParam<WriteErrorCase> {
 protected:
  void SetUp() override {
    char name[] = "/tmp/korv-write-error-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    directory_ = name;
    std::FILE* answers = std::fopen((directory_ + "/answers").c_str(), "wb");
    ASSERT_NE(answers, nullptr);
    std::fputs(kAnswers, answers);
    std::fclose(answers);
  }
  void TearDown() override { std::system(("rm -rf " + Quote(directory_)).c_str()); }

  std::string directory_;
};

TEST_P(WriteError, IsReportedAndEndsWithStatusOne) {
  const WriteErrorCase& failing = GetParam();
  std::string command = failing.command;
  const std::string program = "KORV";
  command.replace(command.find(program), program.size(), Quote(KORV_BINARY));
  const std::string script =
      "cd " + Quote(directory_) + " && { " + command + "; echo $? > status; cat > rest; } < answers";
  Shell("sh -c " + Quote(script));
  EXPECT_EQ(ReadFile(directory_ + "/status"), "1\n");
  EXPECT_EQ(ReadFile(directory_ + "/err"), "korv: write error: " + std::string(failing.error) + "\n");
  if (failing.restLeftWhole) {
    EXPECT_EQ(ReadFile(directory_ + "/rest"), kAnswers);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, WriteError,
    ::testing::Values(
        WriteErrorCase{"full_device", "timeout 20 KORV > /dev/full 2> err", "No space left on device", true},
        WriteErrorCase{"full_device_from_a_pipe", "cat | timeout 20 KORV > /dev/full 2> err",
                       "No space left on device", false},
        WriteErrorCase{"closed_output", "timeout 20 KORV >&- 2> err", "Bad file descriptor", true},
        WriteErrorCase{"closed_output_from_a_pipe", "cat | timeout 20 KORV >&- 2> err", "Bad file descriptor",
                       false},
        WriteErrorCase{"output_open_for_reading", "timeout 20 KORV 1< /dev/null 2> err", "Bad file descriptor",
                       true}),
    [](const ::testing::TestParamInfo<WriteErrorCase>& info) { return std::string(info.param.name); });

// Keys from a terminal, the texts into a full device: the terminal's
// settings come back before the program ends with the report.
TEST(WriteErrorOnTheTerminal, GivesTheTerminalBackFirst) {
  const auto [master, slave] = testing::OpenPtyEnds();
  ASSERT_GE(slave, 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  const pid_t child = fork();
  if (child == 0) {
    const int full = open("/dev/full", O_WRONLY);
    dup2(slave, 0);
    dup2(full, 1);
    dup2(err[1], 2);
    for (int fd = 3; fd < 64; ++fd) close(fd);
    execl(KORV_BINARY, "korv", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(err[1]);
  int status = 0;
  ASSERT_EQ(testing::WaitForChild(child, &status, 0, 20), child);
  std::string error;
  char buffer[256];
  ssize_t n = 0;
  while ((n = read(err[0], buffer, sizeof buffer)) > 0) error.append(buffer, static_cast<std::size_t>(n));
  close(err[0]);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(error, "korv: write error: No space left on device\n");
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  close(slave);
  close(master);
}

}  // namespace
}  // namespace korv

// The program as a good citizen of pipes and files: the same bytes whichever
// way the input comes, the rest of an input file left for the next reader, an
// end as a filter's when the reader has gone, input that is slow to come.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "support/wait.hpp"

namespace korv {
namespace {

// waitpid with a time limit; a child still running then is killed.
int WaitForEnd(pid_t child, int seconds = 20) {
  int status = 0;
  return testing::WaitForChild(child, &status, 0, seconds) == child ? status : -1;
}

// Runs korv with these descriptors as standard input, output and error;
// prepare runs in the child before the program starts.
pid_t StartKorv(int in, int out, int err, const std::vector<std::string>& arguments = {},
                const std::function<void()>& prepare = {}) {
  const pid_t child = fork();
  if (child == 0) {
    dup2(in, 0);
    dup2(out, 1);
    if (err >= 0) dup2(err, 2);
    for (int fd = 3; fd < 64; ++fd) close(fd);
    std::signal(SIGPIPE, SIG_DFL);
    if (prepare) prepare();
    std::vector<char*> argv{const_cast<char*>("korv")};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(KORV_BINARY, argv.data());
    _exit(127);
  }
  return child;
}

struct Pipe {
  Pipe() {
    int ends[2] = {-1, -1};
    if (pipe(ends) == 0) {
      read = ends[0];
      write = ends[1];
    }
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  void CloseRead() {
    if (read >= 0) close(read);
    read = -1;
  }
  void CloseWrite() {
    if (write >= 0) close(write);
    write = -1;
  }
  int read = -1;
  int write = -1;
};

std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
  return bytes;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// A scratch file with the given bytes, open for reading at offset 0.
struct InputFile {
  explicit InputFile(const std::string& bytes) {
    char name[] = "/tmp/korv-stream-XXXXXX";
    fd = mkstemp(name);
    unlink(name);
    WriteAll(fd, bytes);
    lseek(fd, 0, SEEK_SET);
  }
  ~InputFile() { close(fd); }
  off_t Offset() const { return lseek(fd, 0, SEEK_CUR); }
  int fd = -1;
};

struct Outcome {
  std::string output;
  int status = -1;
};

// The input from a file, the output through a pipe.
Outcome FromFile(const std::string& input) {
  InputFile file(input);
  Pipe out;
  const pid_t child = StartKorv(file.fd, out.write, -1);
  out.CloseWrite();
  Outcome run;
  run.output = ReadAll(out.read);
  run.status = WaitForEnd(child);
  return run;
}

// The input through a pipe, written at once or one byte per write.
Outcome FromPipe(const std::string& input, bool byteByByte) {
  Pipe in;
  Pipe out;
  const pid_t child = StartKorv(in.read, out.write, -1);
  in.CloseRead();
  out.CloseWrite();
  std::thread feeder([&in, &input, byteByByte] {
    if (byteByByte) {
      for (const char c : input) WriteAll(in.write, std::string_view(&c, 1));
    } else {
      WriteAll(in.write, input);
    }
    in.CloseWrite();
  });
  Outcome run;
  run.output = ReadAll(out.read);
  feeder.join();
  run.status = WaitForEnd(child);
  return run;
}

class Streams : public ::testing::Test {
 protected:
  // The test itself writes to pipes whose reader may have gone.
  static void SetUpTestSuite() { std::signal(SIGPIPE, SIG_IGN); }
};

std::string Turns(int count, const std::string& last = "1\r") {
  std::string input;
  for (int turn = 0; turn < count; ++turn) input += (turn % 3 == 2) ? "x\r3\r1\r2\r3\r0\r" : "3\r3\r4\r5\r2\r";
  return input + "3\r3\r4\r5\r" + last;
}

TEST_F(Streams, TheSameBytesFromAFileFromAPipeAndFromAPipeFedOneByteAtATime) {
  const std::string input = Turns(300);
  const Outcome file = FromFile(input);
  ASSERT_EQ(WIFEXITED(file.status) ? WEXITSTATUS(file.status) : -1, 0);
  EXPECT_NE(file.output.find("Redo from start"), std::string::npos);
  EXPECT_GT(file.output.size(), 60000u) << "many blocks of output";
  const Outcome pipe = FromPipe(input, false);
  const Outcome bytes = FromPipe(input, true);
  EXPECT_EQ(pipe.status, file.status);
  EXPECT_EQ(bytes.status, file.status);
  EXPECT_TRUE(pipe.output == file.output) << "through a pipe";
  EXPECT_TRUE(bytes.output == file.output) << "one byte at a time";

}

// The number of the system call the process waits in, or -1.
long WaitingIn(pid_t pid) {
  long call = -1;
  if (FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/syscall").c_str(), "r")) {
    if (std::fscanf(file, "%ld", &call) != 1) call = -1;
    std::fclose(file);
  }
  return call;
}

TEST_F(Streams, AnOutputPipeLeftInNonBlockingModeIsWaitedFor) {
  const std::string input = Turns(600);
  const std::string whole = FromFile(input).output;
  ASSERT_GT(whole.size(), 100000u) << "more than the pipe holds";
  InputFile file(input);
  Pipe out;
  fcntl(out.write, F_SETFL, fcntl(out.write, F_GETFL) | O_NONBLOCK);
  const pid_t child = StartKorv(file.fd, out.write, -1);
  out.CloseWrite();
  // The output is read only once the program waits for room in the pipe (or
  // has ended, having lost what did not fit).
  testing::WaitUntil([&] {
    siginfo_t ended{};
    return WaitingIn(child) == SYS_poll ||
           (waitid(P_PID, static_cast<id_t>(child), &ended, WNOWAIT | WEXITED | WNOHANG) == 0 &&
            ended.si_pid == child);
  });
  const std::string output = ReadAll(out.read);
  const int status = WaitForEnd(child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(output.size(), whole.size());
  EXPECT_TRUE(output == whole);
}

struct Rest {
  const char* name;
  std::string used;  // what the program takes
  std::string rest;  // what it leaves for the next reader
};

void PrintTo(const Rest& rest, std::ostream* out) { *out << rest.name; }

class FileRest : public Streams, public ::testing::WithParamInterface<Rest> {};

TEST_P(FileRest, TheOffsetIsLeftJustAfterTheLastByteUsed) {
  const Rest& rest = GetParam();
  InputFile file(rest.used + rest.rest);
  const int devNull = open("/dev/null", O_WRONLY);
  const int status = WaitForEnd(StartKorv(file.fd, devNull, -1));
  close(devNull);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(file.Offset(), static_cast<off_t>(rest.used.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, FileRest,
    ::testing::Values(Rest{"stop_answer", "3\r3\r4\r5\r1\r", "REST\r"},
                      Rest{"break", "12\x03", "3\r"},
                      Rest{"end_of_input", "3\r3\r", ""},
                      Rest{"stop_after_many_blocks", Turns(4000), "0\r1\r"}),
    [](const ::testing::TestParamInfo<Rest>& info) { return std::string(info.param.name); });

TEST_F(Streams, APipeKeepsTheBytesNotUsedForTheNextReader) {
  Pipe in;
  WriteAll(in.write, "3\r3\r4\r5\r1\rREST\r");
  in.CloseWrite();
  const int devNull = open("/dev/null", O_WRONLY);
  const int status = WaitForEnd(StartKorv(in.read, devNull, -1));
  close(devNull);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadAll(in.read), "REST\r");
}

TEST_F(Streams, AFatalSignalWritesWhatWasCollectedOnceAndPutsTheFileOffsetBack) {
  const std::string input = Turns(4000);
  const std::string whole = FromFile(input).output;
  InputFile file(input);
  Pipe out;
  const pid_t child = StartKorv(file.fd, out.write, -1);
  out.CloseWrite();
  // Nobody reads the output: the program blocks once the pipe is full.
  const bool blocked = testing::WaitUntil([&] { return WaitingIn(child) == SYS_write; });
  ASSERT_TRUE(blocked) << "the program waits for its reader";
  kill(child, SIGTERM);
  const std::string output = ReadAll(out.read);
  const int status = WaitForEnd(child);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  std::size_t same = 0;
  while (same < output.size() && same < whole.size() && output[same] == whole[same]) ++same;
  EXPECT_EQ(same, output.size()) << "each byte once, in order; " << output.size() << " bytes, "
                                 << output.substr(same, 40) << " | " << whole.substr(same, 40);
  const off_t offset = file.Offset();
  ASSERT_GT(offset, 0);
  ASSERT_LT(offset, static_cast<off_t>(input.size()));
  EXPECT_EQ(input[static_cast<std::size_t>(offset - 1)], '\r') << "just after the last answer used";
}

TEST_F(Streams, WhenTheReaderHasGoneTheProgramEndsAsSigpipeWould) {
  for (const bool ignoredAtStart : {false, true}) {
    SCOPED_TRACE(ignoredAtStart ? "SIGPIPE ignored at start" : "SIGPIPE at its default");
    Pipe in;
    Pipe out;
    const pid_t child = StartKorv(in.read, out.write, -1, {}, [ignoredAtStart] {
      if (ignoredAtStart) std::signal(SIGPIPE, SIG_IGN);
    });
    in.CloseRead();
    out.CloseWrite();
    // Endless input: a new turn after every stop question.
    std::thread feeder([&in] {
      const std::string turn = "3\r3\r4\r5\r0\r";
      while (::write(in.write, turn.data(), turn.size()) > 0) {
      }
    });
    char first[100];
    std::size_t got = 0;
    while (got < sizeof first) {
      const ssize_t n = ::read(out.read, first + got, sizeof first - got);
      ASSERT_GT(n, 0);
      got += static_cast<std::size_t>(n);
    }
    out.CloseRead();  // as head -c 100 does
    const int status = WaitForEnd(child, 10);
    feeder.join();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGPIPE);
  }
}

TEST_F(Streams, WhenTheReaderHasGoneTheTerminalOfTheKeyboardIsGivenBackFirst) {
  // The keys from a terminal, the dialogue into a pipe whose reader leaves.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios before{};
  tcgetattr(slave, &before);
  Pipe out;
  const pid_t child = StartKorv(slave, out.write, -1, {}, [] { setenv("TERM", "xterm", 1); });
  out.CloseWrite();
  // Raw once korv has taken the terminal; the reader then leaves, and the
  // accepted answer goes into the pipe.
  termios now{};
  testing::WaitUntil([&] { return tcgetattr(slave, &now) != 0 || !(now.c_lflag & ICANON); });
  ASSERT_EQ(now.c_lflag & ICANON, 0u);
  out.CloseRead();
  WriteAll(master, "3\r");
  const int status = WaitForEnd(child, 10);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGPIPE);
  tcgetattr(slave, &now);
  EXPECT_EQ(now.c_lflag, before.c_lflag);
  EXPECT_EQ(now.c_iflag, before.c_iflag);
  close(slave);
  close(master);
}

TEST_F(Streams, AFailedWriteLosesTheBytesAndTheDialogueGoesOn) {
  InputFile file("3\r3\r4\r5\r0\r1\r7\r1\rREST");
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  const int status = WaitForEnd(StartKorv(file.fd, full, -1));
  close(full);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(file.Offset(), 16) << "both turns were read";
}

TEST_F(Streams, InputInheritedInNonBlockingModeIsWaitedFor) {
  Pipe in;
  Pipe out;
  fcntl(in.read, F_SETFL, fcntl(in.read, F_GETFL) | O_NONBLOCK);
  const pid_t child = StartKorv(in.read, out.write, -1);
  in.CloseRead();
  out.CloseWrite();
  WriteAll(in.write, "3\r3\r4\r");
  // The last answers come once the program has asked for them.
  std::string output;
  const std::string question = "pile 3 should have?\r\n? ";
  char buffer[4096];
  while (output.find(question) == std::string::npos) {
    const ssize_t n = ::read(out.read, buffer, sizeof buffer);
    ASSERT_GT(n, 0) << output;
    output.append(buffer, static_cast<std::size_t>(n));
  }
  WriteAll(in.write, "5\r1\r");
  in.CloseWrite();
  output += ReadAll(out.read);
  const int status = WaitForEnd(child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(output,
            "Piles: ? 3\r\n"
            "How many matches, pile 1 should have?\r\n? 3\r\n"
            "How many matches, pile 2 should have?\r\n? 4\r\n"
            "How many matches, pile 3 should have?\r\n? 5\r\n"
            "From pile  1  remove  2  matches. ----I'm winning.....\r\n"
            "\r\n\r\nPress 1 to stop? 1\r\n");
}

struct CommandLine {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  const char* output;  // a part of standard output; nullptr: nothing at all
  const char* wrong;   // the argument the line on standard error names; nullptr: no line
};

void PrintTo(const CommandLine& line, std::ostream* out) { *out << line.name; }

class Arguments : public Streams, public ::testing::WithParamInterface<CommandLine> {};

TEST_P(Arguments, AreAnsweredWithoutARun) {
  const CommandLine& line = GetParam();
  Pipe out;
  Pipe err;
  const int devNull = open("/dev/null", O_RDONLY);
  const pid_t child = StartKorv(devNull, out.write, err.write, line.arguments);
  close(devNull);
  out.CloseWrite();
  err.CloseWrite();
  const std::string output = ReadAll(out.read);
  const std::string error = ReadAll(err.read);
  const int status = WaitForEnd(child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), line.status);
  if (line.output) {
    EXPECT_NE(output.find(line.output), std::string::npos) << output;
    EXPECT_EQ(output.find('\x1b'), std::string::npos);
    EXPECT_EQ(output.find('\r'), std::string::npos);
  } else {
    EXPECT_EQ(output, "");
  }
  if (line.wrong) {
    EXPECT_TRUE(error.starts_with("korv: unknown argument '" + std::string(line.wrong) + "'"))
        << error;
    EXPECT_NE(error.find("--help"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), error.size() - 1) << "one line: " << error;
  } else {
    EXPECT_EQ(error, "");
  }
}

// As GNU programs take them: options anywhere before "--", the first of
// --help and --version answers at once, and an unknown option at once gets
// the line that names it; a word that is no option is named once the
// options are all read. Long options may be shortened while they stay clear.
constexpr const char* kUsage = "Usage: korv";
constexpr const char* kVersion = "korv 1.";
INSTANTIATE_TEST_SUITE_P(
    Lines, Arguments,
    ::testing::Values(CommandLine{"help", {"--help"}, 0, "man 6 korv", nullptr},
                      CommandLine{"help_names_the_keys", {"--help"}, 0, "Ctrl-C", nullptr},
                      CommandLine{"short_help", {"-h"}, 0, kUsage, nullptr},
                      CommandLine{"shortened_help", {"--he"}, 0, kUsage, nullptr},
                      CommandLine{"version", {"--version"}, 0, kVersion, nullptr},
                      CommandLine{"shortened_version", {"--v"}, 0, kVersion, nullptr},
                      CommandLine{"help_then_more", {"--help", "extra"}, 0, kUsage, nullptr},
                      CommandLine{"more_then_help", {"extra", "--help"}, 0, kUsage, nullptr},
                      CommandLine{"version_then_help", {"--version", "--help"}, 0, kVersion, nullptr},
                      CommandLine{"help_then_version", {"-h", "--version"}, 0, kUsage, nullptr},
                      CommandLine{"unknown_option", {"-x"}, 2, nullptr, "-x"},
                      CommandLine{"unknown_then_help", {"--bogus", "--help"}, 2, nullptr, "--bogus"},
                      CommandLine{"a_file_name", {"answers.txt"}, 2, nullptr, "answers.txt"},
                      CommandLine{"two_words", {"one", "two"}, 2, nullptr, "one"},
                      CommandLine{"a_near_miss", {"--helpx"}, 2, nullptr, "--helpx"},
                      CommandLine{"help_with_a_value", {"--help=all"}, 2, nullptr, "--help=all"},
                      CommandLine{"help_after_the_end_of_options", {"--", "--help"}, 2, nullptr,
                                  "--help"},
                      CommandLine{"a_lone_dash", {"-"}, 2, nullptr, "-"}),
    [](const ::testing::TestParamInfo<CommandLine>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korv

// The program as a good citizen of pipes and files: the same bytes whichever
// way the input comes, the rest of an input file left for the next reader, an
// end as a filter's when the reader has gone, input that is slow to come.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "support/shell.hpp"
#include "support/pty.hpp"
#include "support/wait.hpp"

namespace korv {
namespace {

// waitpid with a time limit; a child still running then is killed.
int WaitForEnd(pid_t child, int seconds = 20) {
  int status = 0;
  return testing::WaitForChild(child, &status, 0, seconds) == child ? status : -1;
}

constexpr int kClosed = -1;
constexpr int kKeep = -2;

// Runs korv with these descriptors as standard input, output and error
// (kClosed: that stream closed; kKeep: the test's own);
// prepare runs in the child before the program starts.
pid_t StartKorv(int in, int out, int err, const std::vector<std::string>& arguments = {},
                const std::function<void()>& prepare = {}) {
  const pid_t child = fork();
  if (child == 0) {
    const int streams[3] = {in, out, err};
    for (int fd = 0; fd <= 2; ++fd) {
      if (streams[fd] >= 0) {
        dup2(streams[fd], fd);
      } else if (streams[fd] == kClosed) {
        close(fd);
      }
    }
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
  const pid_t child = StartKorv(file.fd, out.write, kKeep);
  out.CloseWrite();
  Outcome run;
  run.output = ReadAll(out.read);
  run.status = WaitForEnd(child);
  return run;
}

// The report of fault 62 with its location, up to the location (XXXX:XXXX and a line end follow).
constexpr std::string_view kEndOfInputReport = "\r\nInput past end of file in module KORV     at address ";

// The input through a pipe, written at once or one byte per write.
Outcome FromPipe(const std::string& input, bool byteByByte) {
  Pipe in;
  Pipe out;
  const pid_t child = StartKorv(in.read, out.write, kKeep);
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
  const pid_t child = StartKorv(file.fd, out.write, kKeep);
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
  const int status = WaitForEnd(StartKorv(file.fd, devNull, kKeep));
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
  const int status = WaitForEnd(StartKorv(in.read, devNull, kKeep));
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
  const pid_t child = StartKorv(file.fd, out.write, kKeep);
  out.CloseWrite();
  // Nobody reads the output: the program waits for room once the pipe is full.
  const bool blocked = testing::WaitUntil([&] {
    const long call = WaitingIn(child);
    return call == SYS_poll || call == SYS_write;
  });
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

// The output of a run on input, up to where it asks for the byte after the
// input's end: without the report of the end of input.
std::string OutputBeforeTheEnd(const std::string& input) {
  std::string output = FromFile(input).output;
  const std::size_t report = output.rfind(kEndOfInputReport);
  if (report != std::string::npos && output.size() == report + kEndOfInputReport.size() + 11) {
    output.resize(report);
  }
  return output;
}

// A scratch file for the output, empty.
struct OutputFile {
  OutputFile() {
    char name[] = "/tmp/korv-stream-XXXXXX";
    fd = mkstemp(name);
    unlink(name);
  }
  ~OutputFile() { close(fd); }
  std::size_t Size() const {
    struct stat status{};
    return fstat(fd, &status) == 0 ? static_cast<std::size_t>(status.st_size) : 0;
  }
  std::string Contents() const {
    std::string bytes(Size(), '\0');
    const ssize_t n = pread(fd, bytes.data(), bytes.size(), 0);
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return bytes;
  }
  int fd = -1;
};

std::string Tail(const std::string& bytes) { return bytes.substr(bytes.size() - std::min<std::size_t>(bytes.size(), 60)); }

bool Ended(pid_t child) {
  siginfo_t ended{};
  return waitid(P_PID, static_cast<id_t>(child), &ended, WNOWAIT | WEXITED | WNOHANG) == 0 &&
         ended.si_pid == child;
}

// Waits, without sleeping, until the condition holds or the child has ended;
// false after the time limit.
template <typename Condition>
bool SpinUntil(pid_t child, Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition() && !Ended(child)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    sched_yield();
  }
  return true;
}

class SignalWhileReading : public Streams, public ::testing::WithParamInterface<bool> {};

// A byte of an input file counts as used only once what it caused is
// collected for output: whenever a fatal signal comes, korv's output is that
// of a run on the bytes it used, and the next reader of the file gets the
// rest. The signal comes once the output has reached a random point of the
// run; the output goes into a file, or into a pipe that is read as it comes.
void ExpectTheOutputAndTheRestLeftFitTogether(const std::string& input, bool intoPipe) {
  const std::size_t whole = FromFile(input).output.size();
  ASSERT_GT(whole, 500000u);
  std::mt19937 random(1729);
  int landed = 0;
  for (int trial = 0; trial < 40; ++trial) {
    const std::size_t mark = random() % (whole - whole / 10);
    SCOPED_TRACE("trial " + std::to_string(trial) + ", signal after byte " + std::to_string(mark));
    InputFile file(input);
    OutputFile outFile;
    Pipe out;
    const pid_t child = StartKorv(file.fd, intoPipe ? out.write : outFile.fd, kKeep);
    out.CloseWrite();
    std::string piped;
    std::atomic<std::size_t> pipedSize{0};
    std::thread reader([&] {
      if (!intoPipe) return;
      char buffer[65536];
      ssize_t n = 0;
      while ((n = ::read(out.read, buffer, sizeof buffer)) > 0) {
        piped.append(buffer, static_cast<std::size_t>(n));
        pipedSize.store(piped.size());
      }
    });
    SpinUntil(child, [&] { return (intoPipe ? pipedSize.load() : outFile.Size()) > mark; });
    kill(child, SIGTERM);
    const int status = WaitForEnd(child);
    reader.join();
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
    if (WIFSIGNALED(status)) ++landed;
    const std::string output = intoPipe ? piped : outFile.Contents();
    const off_t used = file.Offset();
    ASSERT_GE(used, 0);
    ASSERT_LE(used, static_cast<off_t>(input.size()));
    const std::string expected = OutputBeforeTheEnd(input.substr(0, static_cast<std::size_t>(used)));
    ASSERT_EQ(output.size(), expected.size())
        << used << " bytes used; the output ends in " << Tail(output)
        << "; a run on the bytes used ends in " << Tail(expected);
    ASSERT_TRUE(output == expected);
  }
  ::testing::Test::RecordProperty("trials_the_signal_ended", landed);
  EXPECT_GT(landed, 0) << "the signal came after the end in every trial";
}

TEST_P(SignalWhileReading, TheOutputAndTheRestLeftFitTogether) {
  ExpectTheOutputAndTheRestLeftFitTogether(Turns(3000), GetParam());
}

// Answers too long for the line: the characters of each come in groups of
// several, and a group that does not fit in the rest of the line is refused
// with one bell. (A first group of 10 cut short by End leaves a rest of 5
// once the groups of 16 have filled the line: a group cut short by the
// signal may fit there or not.) A group's bytes count as used only with its
// bell collected.
TEST_P(SignalWhileReading, GroupsOfCharactersCountAsUsedWithTheirEffect) {
  constexpr char kEnd = 14;  // Ctrl-N
  std::string input = "3\r";
  for (int answer = 0; answer < 1500; ++answer) {
    input += std::string(10, 'x') + kEnd + std::string(1990, 'x') + "\r";
  }
  // The three piles at last, and the stop answer: a signal that comes late
  // finds the run ended by itself.
  input += "3\r4\r5\r1\r";
  ExpectTheOutputAndTheRestLeftFitTogether(input, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Output, SignalWhileReading, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "into_a_pipe" : "into_a_file");
                         });

// How korv finds SIGPIPE at start, and how it ends when the reader of its
// output has gone: by the signal where it is at its default, else as the
// filters of the system do, with a line on standard error and status 1.
struct BrokenPipeCase {
  const char* name;
  void (*prepare)();
  bool endsBySignal;
};

void PrintTo(const BrokenPipeCase& found, std::ostream* out) { *out << found.name; }

constexpr std::string_view kBrokenPipeLine = "korv: write error: Broken pipe\n";

void ExpectBrokenPipeEnd(const BrokenPipeCase& found, int status, const std::string& error) {
  if (found.endsBySignal) {
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGPIPE);
    EXPECT_EQ(error, "");
  } else {
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(error, kBrokenPipeLine);
  }
}

const BrokenPipeCase kBrokenPipeCases[] = {
    {"default", [] {}, true},
    {"ignored", [] { std::signal(SIGPIPE, SIG_IGN); }, false},
    {"held",
     [] {
       sigset_t pipeSignal;
       sigemptyset(&pipeSignal);
       sigaddset(&pipeSignal, SIGPIPE);
       sigprocmask(SIG_BLOCK, &pipeSignal, nullptr);
     },
     false}};

class BrokenPipe : public Streams, public ::testing::WithParamInterface<BrokenPipeCase> {};

TEST_P(BrokenPipe, WhenTheReaderHasGoneTheProgramEndsAsAFilterDoes) {
  const BrokenPipeCase& found = GetParam();
  Pipe in;
  Pipe out;
  Pipe err;
  const pid_t child = StartKorv(in.read, out.write, err.write, {}, found.prepare);
  in.CloseRead();
  out.CloseWrite();
  err.CloseWrite();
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
  const std::string error = ReadAll(err.read);
  ExpectBrokenPipeEnd(found, status, error);
}

TEST_P(BrokenPipe, WhenTheReaderHasGoneTheTerminalOfTheKeyboardIsGivenBackFirst) {
  const BrokenPipeCase& found = GetParam();
  // The keys from a terminal, the dialogue into a pipe whose reader leaves.
  const auto [master, slave] = testing::OpenPtyEnds();
  ASSERT_GE(slave, 0);
  termios before{};
  tcgetattr(slave, &before);
  Pipe out;
  Pipe err;
  const pid_t child = StartKorv(slave, out.write, err.write, {}, [&found] {
    setenv("TERM", "xterm", 1);
    found.prepare();
  });
  out.CloseWrite();
  err.CloseWrite();
  // Raw once korv has taken the terminal; the reader then leaves, and the
  // accepted answer goes into the pipe.
  termios now{};
  testing::WaitUntil([&] { return tcgetattr(slave, &now) != 0 || !(now.c_lflag & ICANON); });
  ASSERT_EQ(now.c_lflag & ICANON, 0u);
  out.CloseRead();
  WriteAll(master, "3\r");
  const int status = WaitForEnd(child, 10);
  const std::string error = ReadAll(err.read);
  ExpectBrokenPipeEnd(found, status, error);
  tcgetattr(slave, &now);
  EXPECT_EQ(now.c_lflag, before.c_lflag);
  EXPECT_EQ(now.c_iflag, before.c_iflag);
  close(slave);
  close(master);
}

INSTANTIATE_TEST_SUITE_P(
    Found, BrokenPipe, ::testing::ValuesIn(kBrokenPipeCases),
    [](const ::testing::TestParamInfo<BrokenPipeCase>& info) { return std::string(info.param.name); });

TEST_F(Streams, InputInheritedInNonBlockingModeIsWaitedFor) {
  Pipe in;
  Pipe out;
  fcntl(in.read, F_SETFL, fcntl(in.read, F_GETFL) | O_NONBLOCK);
  const pid_t child = StartKorv(in.read, out.write, kKeep);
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

struct ClosedCase {
  const char* name;
  bool inputClosed;
  bool outputClosed;
};

void PrintTo(const ClosedCase& closed, std::ostream* out) { *out << closed.name; }

class ClosedStreams : public Streams, public ::testing::WithParamInterface<ClosedCase> {};

// A closed standard stream is what the conventions make of it: closed input
// is the end of input, closed output a write error (the input left whole for
// the next reader); nothing hangs, and no descriptor korv opens for itself
// takes the stream's number.
TEST_P(ClosedStreams, AreTheEndOfInputAndOutputThatIsLost) {
  const ClosedCase& closed = GetParam();
  InputFile file("3\r3\r4\r5\r1\rREST\r");
  Pipe out;
  Pipe err;
  const pid_t child = StartKorv(closed.inputClosed ? kClosed : file.fd,
                                closed.outputClosed ? kClosed : out.write, err.write);
  out.CloseWrite();
  err.CloseWrite();
  // The little there is to read fits in the pipes: a hang fails the test.
  const int status = WaitForEnd(child, 10);
  const std::string output = ReadAll(out.read);
  const std::string error = ReadAll(err.read);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by itself: " << status;
  if (closed.outputClosed) {
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(error, "korv: write error: Bad file descriptor\n");
    EXPECT_EQ(output, "");
  } else {
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(error, "");
    const std::string expected = "Piles: ? " + std::string(kEndOfInputReport);
    EXPECT_EQ(output.substr(0, expected.size()), expected) << output;
    EXPECT_EQ(output.size(), expected.size() + 11) << "the location and a line end: " << output;
  }
  EXPECT_EQ(file.Offset(), closed.inputClosed || closed.outputClosed ? 0 : 10)
      << "a file is read up to the stop answer, and not at all for a dialogue that is lost";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClosedStreams,
    ::testing::Values(ClosedCase{"input", true, false}, ClosedCase{"output", false, true},
                      ClosedCase{"both", true, true}),
    [](const ::testing::TestParamInfo<ClosedCase>& info) { return std::string(info.param.name); });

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
                      CommandLine{"a_lone_dash", {"-"}, 2, nullptr, "-"},
                      // An argument is shown as text: what would act on a
                      // terminal is written as \xHH, UTF-8 text stays.
                      CommandLine{"a_control_sequence", {"\x1b]0;x\x07\x1b[2J"}, 2, nullptr,
                                  "\\x1B]0;x\\x07\\x1B[2J"},
                      CommandLine{"utf8_text", {"\xC3\xA9t\xC3\xA9"}, 2, nullptr, "\xC3\xA9t\xC3\xA9"},
                      CommandLine{"a_c1_control_in_utf8", {"a\xC2\x9B" "2J"}, 2, nullptr, "a\\xC2\\x9B2J"},
                      CommandLine{"bytes_that_are_no_utf8", {"\x9B\xFF\xC3"}, 2, nullptr,
                                  "\\x9B\\xFF\\xC3"},
                      CommandLine{"an_overlong_form", {"\xC0\xAF"}, 2, nullptr, "\\xC0\\xAF"}),
    [](const ::testing::TestParamInfo<CommandLine>& info) { return std::string(info.param.name); });

// What korv writes on standard output for the one argument, with input and
// standard error at /dev/null; an end with any status but 0 is a failure.
std::string AnswerTo(const std::string& argument) {
  Pipe out;
  const int devNull = open("/dev/null", O_RDWR);
  const pid_t child = StartKorv(devNull, out.write, devNull, {argument});
  close(devNull);
  out.CloseWrite();
  const std::string output = ReadAll(out.read);
  const int status = WaitForEnd(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << argument << ": " << status;
  return output;
}

// --help fits a terminal of 80 columns: no line of it wraps.
TEST_F(Streams, HelpFitsEightyColumns) {
  const std::string output = AnswerTo("--help");
  ASSERT_FALSE(output.empty());
  std::size_t start = 0;
  for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LT(end - start, 80u) << output.substr(start, end - start);
  }
  EXPECT_EQ(start, output.size()) << "the last line has no line end";
}

// --version in the GNU form: the name and version, LICENSE's copyright line,
// the licence and the warranty, and nothing else.
TEST_F(Streams, VersionNamesTheCopyrightAndLicenceOfLicense) {
  const std::string licence = testing::ReadFile(KORV_SOURCE_DIR "/LICENSE");
  const std::size_t holder = licence.find("Copyright (c) ");
  ASSERT_NE(holder, std::string::npos) << licence;
  const std::string copyright =
      licence.substr(holder + 14, licence.find('\n', holder) - holder - 14);
  const std::string output = AnswerTo("--version");
  const std::size_t firstEnd = output.find('\n');
  ASSERT_NE(firstEnd, std::string::npos) << output;
  EXPECT_TRUE(std::regex_match(output.substr(0, firstEnd), std::regex("korv [0-9]+\\.[0-9]+\\.[0-9]+")))
      << output;
  EXPECT_EQ(output.substr(firstEnd + 1),
            "Copyright (C) " + copyright + "\n"
            "License MIT: <https://opensource.org/licenses/MIT>\n"
            "This is free software: you are free to change and redistribute it.\n"
            "There is NO WARRANTY, to the extent permitted by law.\n");
}

}  // namespace
}  // namespace korv

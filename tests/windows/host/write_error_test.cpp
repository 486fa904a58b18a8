// korv.exe under wine whose output cannot be written: as the POSIX edition,
// it ends with "korv: write error: " and the system's text for the error on
// standard error (one line, CR LF) and status 1, and an input file is left
// for the next reader just after the bytes whose output was written (here
// none: the first write fails). A reader that goes away is the pipe's own
// end (EndsWhenTheReaderOfItsOutputGoesAway).
#include <gtest/gtest.h>

#include <string>

#include "windows/host/wine.hpp"

namespace korv::windows {
namespace {

constexpr const char* kAnswers = "3\r3\r4\r5\r1\rREST\r";

struct WriteErrorCase {
  const char* name;
  // The command, in which KORV is the program, its standard input the
  // answers and err the file for standard error.
  const char* command;
  const char* error;  // the system's text for the error, as wine gives it
  // What the next reader of the input file gets: nothing korv wrote used any.
  bool restLeftWhole;
};

void PrintTo(const WriteErrorCase& failing, std::ostream* out) { *out << failing.name; }

class WindowsWriteError : public ::testing::TestWithParam<WriteErrorCase> {
 protected:
  void SetUp() override {
    if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
  }
};

TEST_P(WindowsWriteError, IsReportedAndEndsWithStatusOne) {
  const WriteErrorCase& failing = GetParam();
  const ScratchDirectory scratch;
  WriteFile(scratch.Path("answers"), kAnswers);
  std::string command = failing.command;
  const std::string program = "KORV";
  command.replace(command.find(program), program.size(), UnderWine(KorvExe()));
  const std::string script = "cd " + Quote(scratch.Path("")) + " && { " + command +
                             "; echo $? > status; cat > rest; } < answers";
  // A run that hangs ends with timeout's status, not 1.
  Shell("timeout 60 sh -c " + Quote(script));
  EXPECT_EQ(ReadFile(scratch.Path("status")), "1\n");
  EXPECT_EQ(ReadFile(scratch.Path("err")),
            "korv: write error: " + std::string(failing.error) + "\r\n");
  if (failing.restLeftWhole) {
    EXPECT_EQ(ReadFile(scratch.Path("rest")), kAnswers);
  } else {
    EXPECT_EQ(ReadFile(scratch.Path("rest")), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, WindowsWriteError,
    ::testing::Values(
        WriteErrorCase{"full_device", "KORV > /dev/full 2> err",
                       "Disk full.", true},
        WriteErrorCase{"full_device_from_a_pipe", "cat | KORV > /dev/full 2> err",
                       "Disk full.", false},
        WriteErrorCase{"closed_output", "KORV >&- 2> err", "Invalid handle.", true},
        WriteErrorCase{"closed_output_from_a_pipe", "cat | KORV >&- 2> err", "Invalid handle.",
                       false},
        WriteErrorCase{"output_open_for_reading", "KORV 1< /dev/null 2> err",
                       "Invalid handle.", true},
        WriteErrorCase{"output_open_for_reading_from_a_pipe", "cat | KORV 1< /dev/null 2> err",
                       "Invalid handle.", false},
        WriteErrorCase{"help_into_a_full_device", "KORV --help > /dev/full 2> err",
                       "Disk full.", true}),
    [](const ::testing::TestParamInfo<WriteErrorCase>& info) { return std::string(info.param.name); });

// A disk that fills in the middle of the dialogue: what was written is the
// dialogue's beginning, and the next reader gets the input from just after
// the bytes read when the write failed, from a file as from a pipe, as the
// POSIX edition leaves a pipe. The disk is a file system of 8 KiB (in a mount
// namespace of its own) with 4 KiB left.
TEST_F(WindowsWriteError, OnADiskThatFillsLeavesTheRestAfterTheBytesRead) {
  const ScratchDirectory scratch;
  Shell("mkdir " + Quote(scratch.Path("disk")));
  if (Shell("unshare -m mount -t tmpfs tmpfs " + Quote(scratch.Path("disk")) +
            " 2>&1; echo $?") != "0\n") {
    GTEST_SKIP() << "no file system of its own can be mounted here (unshare -m needs root)";
  }
  std::string turns;
  for (int i = 0; i < 40; ++i) turns += "3\r3\r4\r5\r0\r";
  const std::string input = turns + "1\rREST\r";
  WriteFile(scratch.Path("in"), input);
  struct Outcome {
    std::string status, error, written, rest;
  };
  const auto run = [&](const std::string& program, bool fromAFile) {
    const std::string disk = Quote(scratch.Path("disk"));
    const std::string korv = program + " > " + disk + "/out 2> " + Quote(scratch.Path("err"));
    // korv, then the next reader of its input.
    const std::string readers = "{ " + korv + "; echo $? > " + Quote(scratch.Path("status")) +
                                "; cat > " + Quote(scratch.Path("rest")) + "; }";
    const std::string script = "mount -t tmpfs -o size=8k tmpfs " + disk +
                               " && head -c 4096 /dev/zero > " + disk + "/fill && { " +
                               (fromAFile ? "" : "cat | ") + readers + "; } < " +
                               Quote(scratch.Path("in")) + "; cp " + disk + "/out " +
                               Quote(scratch.Path("written"));
    Shell("timeout 60 unshare -m sh -c " + Quote(script));
    return Outcome{ReadFile(scratch.Path("status")), ReadFile(scratch.Path("err")),
                   ReadFile(scratch.Path("written")), ReadFile(scratch.Path("rest"))};
  };
  const Outcome reference = run(Quote(PosixKorv()), false);
  ASSERT_EQ(reference.status, "1\n");
  ASSERT_EQ(reference.written.size(), 4096u);
  ASSERT_GT(reference.rest.size(), 0u);
  ASSERT_LT(reference.rest.size(), input.size());
  for (const bool fromAFile : {true, false}) {
    const char* how = fromAFile ? "from a file" : "from a pipe";
    const Outcome windows = run(UnderWine(KorvExe()), fromAFile);
    EXPECT_EQ(windows.status, "1\n") << how;
    EXPECT_EQ(windows.error, "korv: write error: Disk full.\r\n") << how;
    EXPECT_EQ(windows.written, reference.written) << how;
    EXPECT_EQ(windows.rest, reference.rest) << how;
  }
}

}  // namespace
}  // namespace korv::windows

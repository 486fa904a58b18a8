// korv.exe under wine with both standard streams redirected: every dialogue
// is byte for byte the POSIX edition's, whether the input is a file or a
// pipe and the output a file or a pipe. Bytes pass through untouched: no
// C runtime text mode turns CR LF into LF, stops at 0x1A or writes LF as
// CR LF.
#include <gtest/gtest.h>

#include <string>

#include "windows/host/wine.hpp"

namespace korv::windows {
namespace {

struct Dialogue {
  const char* name;
  std::string input;
};

void PrintTo(const Dialogue& dialogue, std::ostream* out) { *out << dialogue.name; }

// How the standard streams are connected: the program's command line with
// the input file in.bin, its output in out.bin and its exit status in
// status.
enum class Streams { kFiles, kPipes };

struct Outcome {
  std::string output;
  std::string status;
};

Outcome RunWith(const std::string& program, const std::string& input, Streams streams) {
  const ScratchDirectory scratch;
  WriteFile(scratch.Path("in.bin"), input);
  const std::string in = Quote(scratch.Path("in.bin"));
  const std::string out = Quote(scratch.Path("out.bin"));
  const std::string status = Quote(scratch.Path("status"));
  const std::string line =
      streams == Streams::kFiles
          ? program + " < " + in + " > " + out + "; echo $? > " + status
          : "{ cat " + in + " | " + program + "; echo $? > " + status + "; } | cat > " + out;
  Shell("timeout 60 sh -c " + Quote(line));
  return Outcome{ReadFile(scratch.Path("out.bin")), ReadFile(scratch.Path("status"))};
}

class WindowsDialogue : public ::testing::TestWithParam<Dialogue> {
 protected:
  void SetUp() override {
    if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
  }
};

TEST_P(WindowsDialogue, IsThePosixEditionsByteForByte) {
  const Dialogue& dialogue = GetParam();
  const Outcome reference = RunWith(Quote(PosixKorv()), dialogue.input, Streams::kFiles);
  ASSERT_EQ(reference.status, "0\n");
  for (const Streams streams : {Streams::kFiles, Streams::kPipes}) {
    const char* how = streams == Streams::kFiles ? "files" : "pipes";
    const Outcome windows = RunWith(UnderWine(KorvExe()), dialogue.input, streams);
    EXPECT_EQ(windows.status, "0\n") << how;
    EXPECT_EQ(windows.output, reference.output) << how;
  }
}

// A line of 255 characters and one more: the last one is refused with a beep.
std::string LongLine() { return std::string(256, '7') + "\r-1\r1\r"; }

INSTANTIATE_TEST_SUITE_P(
    Runs, WindowsDialogue,
    ::testing::Values(
        Dialogue{"winning_turn", "3\r3\r4\r5\r1\r"},
        Dialogue{"losing_turn", "3\r1\r2\r3\r1\r"},
        Dialogue{"two_turns", "3\r3\r4\r5\r0\r1\r7\r1\r"},
        Dialogue{"line_feeds_are_ignored", "3\r\n3\r\n4\r\n5\r\n1\r\n"},
        Dialogue{"line_feeds_alone_end_no_answer", "3\n3\n1\r"},
        Dialogue{"refusals", "abc\r1E40\r3.5%\r51\r-1\r1\r"},
        Dialogue{"ctrl_z_is_a_character", "1\x1a\r-1\r1\r"},
        Dialogue{"nul_and_high_bytes", std::string("\0\xff\xe9\x80\r-1\r1\r", 8)},
        Dialogue{"editing_bytes", "12\b\b-\t1\x1b-1\x0b\x0e\r1\r"},
        Dialogue{"beeps", "\x07\x0c-1\r1\r"},
        Dialogue{"function_key_line", "\x14-1\r\x14" "1\r"},
        Dialogue{"too_long_a_line", LongLine()},
        Dialogue{"pile_sizes_refused", "1\r51\r2.5\r7\r1\r"},
        Dialogue{"break_while_typing", "12\x03"},
        Dialogue{"end_of_input_mid_dialogue", "3\r3\r"},
        Dialogue{"end_of_input_at_once", ""}),
    [](const ::testing::TestParamInfo<Dialogue>& info) { return std::string(info.param.name); });

class WindowsInput : public WindowsDialogue {};

// What korv does not use of its input stays for the next reader: an input
// file's offset is put back to just after the last byte used, and a pipe is
// read byte by byte.
TEST_F(WindowsInput, LeavesTheRestForTheNextReader) {
  const std::string input = "-1\r1\rthe rest\r\n";
  for (const Streams streams : {Streams::kFiles, Streams::kPipes}) {
    const char* how = streams == Streams::kFiles ? "files" : "pipes";
    const Outcome reference =
        RunWith("{ " + Quote(PosixKorv()) + "; cat; }", input, streams);
    const Outcome windows = RunWith("{ " + UnderWine(KorvExe()) + "; cat; }", input, streams);
    EXPECT_NE(reference.output.find("the rest\r\n"), std::string::npos) << how;
    EXPECT_EQ(windows.output, reference.output) << how;
  }
}

// The command line is read as the POSIX edition reads it: the first of -h,
// --help and --version answers, anything else is named and gets status 2.
TEST_F(WindowsInput, TakesTheCommandLineAsThePosixEditionDoes) {
  for (const char* arguments : {"--help x", "--version --help", "-h", "--ver", "extra",
                                "--bogus --help", "-- --help"}) {
    const ScratchDirectory scratch;
    const auto run = [&](const std::string& program) {
      const std::string line = program + " " + arguments + " < /dev/null > " +
                               Quote(scratch.Path("out")) + " 2> " + Quote(scratch.Path("err")) +
                               "; echo $?";
      const std::string status = Shell("timeout 60 sh -c " + Quote(line));
      std::string first = ReadFile(scratch.Path("out")) + ReadFile(scratch.Path("err"));
      first = first.substr(0, first.find_first_of("\r\n"));
      return status + first;
    };
    EXPECT_EQ(run(UnderWine(KorvExe())), run(Quote(PosixKorv()))) << arguments;
  }
}

// A wrong argument of any characters is named whole, in UTF-8, as the POSIX
// edition names it (the unix side's arguments are UTF-8 in this locale).
TEST_F(WindowsInput, NamesANonAsciiArgumentWhole) {
  for (const char* argument : {"\xc3\xa9", "--\xc3\xa9t\xc3\xa9", "\xe2\x82\xac",
                               "\xe6\x97\xa5\xe6\x9c\xac", "\xf0\x9f\x82\xa1"}) {
    const ScratchDirectory scratch;
    const auto run = [&](const std::string& program) {
      const std::string line = "LC_ALL=C.UTF-8 " + program + " " + Quote(argument) +
                               " < /dev/null 2> " + Quote(scratch.Path("err")) + "; echo $?";
      const std::string status = Shell("timeout 60 sh -c " + Quote(line));
      return status + ReadFile(scratch.Path("err"));
    };
    const std::string posix = run(Quote(PosixKorv()));
    EXPECT_NE(posix.find(std::string("'") + argument + "'"), std::string::npos) << posix;
    // The POSIX edition ends its line in LF, korv.exe in CR LF.
    std::string windows = run(UnderWine(KorvExe()));
    if (const std::size_t cr = windows.rfind("\r\n"); cr != std::string::npos) windows.erase(cr, 1);
    EXPECT_EQ(windows, posix) << argument;
  }
}

// A reader of korv's output that goes away (here after 100 bytes) ends korv
// with the status of a pipe that has been ended, as a C runtime program ends.
TEST_F(WindowsInput, EndsWhenTheReaderOfItsOutputGoesAway) {
  const ScratchDirectory scratch;
  std::string turns;
  for (int i = 0; i < 20000; ++i) turns += "3\r3\r4\r5\r0\r";
  WriteFile(scratch.Path("in"), turns + "1\r");
  const std::string korv = UnderWine(KorvExe()) + " < " + Quote(scratch.Path("in")) +
                           "; echo $? > " + Quote(scratch.Path("status"));
  Shell("timeout 60 sh -c " + Quote("{ " + korv + "; } | head -c 100 > /dev/null"));
  EXPECT_EQ(ReadFile(scratch.Path("status")), std::to_string(0xC000014B & 0xFF) + "\n");
}

}  // namespace
}  // namespace korv::windows

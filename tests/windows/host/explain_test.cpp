// korv.exe --explain under wine: the text and the JSON of the POSIX edition,
// with the lines ended in CR LF as the Windows console's C library writes
// them; a refused position is named and gets status 2.
#include <gtest/gtest.h>

#include <string>

#include "windows/host/wine.hpp"

namespace korv::windows {
namespace {

std::string WithCrLf(const std::string& text) {
  std::string ended;
  for (const char c : text) {
    if (c == '\n') ended += '\r';
    ended += c;
  }
  return ended;
}

class WindowsExplain : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
  }
};

// Standard output and error, and the status, of a program run with the
// arguments and the input through a pipe; the line ends of the first two as
// given or made CR LF.
std::string Outcome(bool crLf, const std::string& program, const std::string& arguments,
                const std::string& input) {
  const ScratchDirectory scratch;
  WriteFile(scratch.Path("in"), input);
  const std::string line = "cat " + Quote(scratch.Path("in")) + " | env -u COLUMNS " + program +
                           " " + arguments + " > " + Quote(scratch.Path("out")) + " 2> " +
                           Quote(scratch.Path("err")) + "; echo $?";
  const std::string status = Shell("timeout 60 sh -c " + Quote(line));
  const auto ended = [crLf](const std::string& text) { return crLf ? WithCrLf(text) : text; };
  return ended(ReadFile(scratch.Path("out"))) + "|" + ended(ReadFile(scratch.Path("err"))) + "|" +
         status;
}

TEST_F(WindowsExplain, IsThePosixEditionsWithCrLf) {
  struct Case {
    const char* arguments;
    const char* input;
  };
  const Case cases[] = {
      {"--explain 3 4 5", ""},
      {"--explain 1,2,3", ""},
      {"--explain $(yes 50 | head -50)", ""},
      {"--explain", "3 4 5\r\n\r\n7\r\n"},
      {"--explain --json", "3 4 5\n7\n"},
      {"--explain 3 51", ""},
      {"--json", "1 1 1\n2.5\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Outcome(false, UnderWine(KorvExe()), c.arguments, c.input),
              Outcome(true, Quote(PosixKorv()), c.arguments, c.input))
        << c.arguments;
  }
}

}  // namespace
}  // namespace korv::windows

// korv.exe under wine in a terminal (tmux), where wine gives it a real
// console: a winning and a losing turn in their colours, the editing keys,
// Ctrl-C and the key wait of the break, the exit status, and the console's
// settings as found after every end.
//
// What wine 8 does, which the tests allow for: light grey comes as the
// terminal's default colours, the cursor's size is not shown, an Escape
// followed at once by more bytes is read as Alt with them (so Escape goes
// alone), tmux's own Home and End ("Esc [ 1 ~", "Esc [ 4 ~") are no keys
// (so "Esc [ H" and "Esc [ F" are typed), and Ctrl-Break cannot be typed.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "windows/host/wine.hpp"
#include "windows/host/wine_terminal.hpp"

namespace korv::windows {
namespace {

constexpr const char* kLeft = "\x1b[D";
constexpr const char* kHome = "\x1b[H";
constexpr const char* kEnd = "\x1b[F";
constexpr const char* kInsert = "\x1b[2~";
constexpr const char* kDelete = "\x1b[3~";
constexpr const char* kCtrlLeft = "\x1b[1;5D";
constexpr const char* kCtrlEnd = "\x1b[1;5F";
constexpr const char* kF1 = "\x1bOP";
constexpr const char* kEscape = "\x1b";
constexpr const char* kBackspace = "\x7f";

const std::string kWinning = "From pile  1  remove  2  matches. ----I'm winning.....";
const std::string kLosing = " From pile  1  remove  1  matches. ----I'm losing.....";

class WindowsScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = WhyNotRunnable(); !why.empty()) GTEST_SKIP() << why;
    if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  }
  // korv.exe in the terminal, waiting for the number of piles.
  static std::string Korv(const std::string& redirect = "") {
    return UnderWine(KorvExe()) + " " + redirect;
  }
};

TEST_F(WindowsScreen, PlaysAWinningTurnInItsColours) {
  const WineTerminal terminal(Korv());
  ASSERT_TRUE(terminal.WaitUntilTaken(1, "Piles: ?"));
  EXPECT_TRUE(terminal.WaitForScreen({"Piles: ?"}, 10, 1));
  terminal.Type("3\r3\r4\r");
  EXPECT_TRUE(terminal.WaitForScreen({"Piles: ? 3", "How many matches, pile 1 should have?", "? 3",
                                      "How many matches, pile 2 should have?", "? 4",
                                      "How many matches, pile 3 should have?", "?"},
                                     3, 7))
      << terminal.Screen();
  // The entry in bright white.
  EXPECT_NE(terminal.ColouredScreen().find("\x1b[97mPiles: ? 3"), std::string::npos);
  terminal.Type("5\r");
  ASSERT_TRUE(terminal.WaitForScreen({kWinning, "", "", "Press 1 to stop?"}, 18, 4))
      << terminal.Screen();
  // The report and the question in yellow.
  const std::string coloured = terminal.ColouredScreen();
  EXPECT_NE(coloured.find("\x1b[93m" + kWinning), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("\x1b[93mPress 1 to stop? "), std::string::npos) << coloured;
  terminal.Type("1\r");
  ASSERT_TRUE(terminal.WaitForStatus());
  EXPECT_EQ(terminal.Status(), 0);
  EXPECT_TRUE(terminal.WaitForRow(4, "Press 1 to stop? 1"));
}

TEST_F(WindowsScreen, PlaysALosingTurnAndANewOneOnAClearedScreen) {
  const WineTerminal terminal(Korv());
  ASSERT_TRUE(terminal.WaitUntilTaken(1, "Piles: ?"));
  terminal.Type("3\r1\r2\r3\r");
  ASSERT_TRUE(terminal.WaitForScreen({kLosing, "", "", "Press 1 to stop?"}, 18, 4))
      << terminal.Screen();
  terminal.Type("0\r");
  ASSERT_TRUE(terminal.WaitForScreen({"Piles: ?", "", "", ""}, 10, 1)) << terminal.Screen();
  EXPECT_NE(terminal.ColouredScreen().find("\x1b[97mPiles: ?"), std::string::npos);
  terminal.Type("-1\r1\r");
  ASSERT_TRUE(terminal.WaitForStatus());
  EXPECT_EQ(terminal.Status(), 0);
}

TEST_F(WindowsScreen, EditsTheAnswerWithTheEditingKeys) {
  const WineTerminal terminal(Korv());
  ASSERT_TRUE(terminal.WaitUntilTaken(1, "Piles: ?"));
  struct Step {
    std::string keys;
    std::string row;
    int column;  // of the cursor
  };
  const Step steps[] = {
      {"1234", "Piles: ? 1234", 14},
      {std::string(kLeft) + kLeft, "Piles: ? 1234", 12},
      {kDelete, "Piles: ? 124", 12},
      {std::string(kHome) + kInsert + "9", "Piles: ? 9124", 11},  // insert mode
      {std::string(kEnd) + kBackspace, "Piles: ? 912", 13},
      {kCtrlLeft, "Piles: ? 912", 10},
      {kCtrlEnd, "Piles: ?", 10},
      {"5\t", "Piles: ? 5", 18},  // blanks up to the next multiple of 8
      {kEscape, "Piles: ?", 10},  // erases the whole line
      {std::string(kF1) + "-1", "Piles: ? -1", 12},
  };
  for (const Step& step : steps) {
    terminal.Type(step.keys);
    EXPECT_TRUE(terminal.WaitUntil([&] {
      return terminal.Row(1) == step.row && terminal.Cursor() == std::make_pair(step.column, 1);
    })) << "after " << step.row << ": row \"" << terminal.Row(1) << "\", cursor column "
        << terminal.Cursor().first;
  }
  terminal.Type("\r");
  ASSERT_TRUE(terminal.WaitForRow(3, "Press 1 to stop?"));
  terminal.Type("1\r");
  ASSERT_TRUE(terminal.WaitForStatus());
  EXPECT_EQ(terminal.Status(), 0);
}

TEST_F(WindowsScreen, BreaksWithCtrlCAndWaitsForAKey) {
  const WineTerminal terminal(Korv());
  ASSERT_TRUE(terminal.WaitUntilTaken(1, "Piles: ?"));
  terminal.Type("12");
  ASSERT_TRUE(terminal.WaitForRow(1, "Piles: ? 12"));
  terminal.Type(std::string(kLeft) + "\x03");
  // The break stands after the typed text, wherever the cursor was.
  ASSERT_TRUE(terminal.WaitForScreen({"Piles: ? 12*Break*", "Hit any key to return to system"},
                                     32, 2))
      << terminal.Screen();
  // A key typed before the wait, during the pause, would be discarded.
  ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.WaitsForTheConsole("korv.exe"); }));
  EXPECT_FALSE(terminal.Status().has_value());
  // Ctrl-C here is just that key, no second break.
  terminal.Type("\x03");
  ASSERT_TRUE(terminal.WaitForStatus());
  EXPECT_EQ(terminal.Status(), 0);
  // The line ends after the key.
  EXPECT_TRUE(terminal.WaitForScreen(
      {"Piles: ? 12*Break*", "Hit any key to return to system", ""}, 1, 3));
}

// Run by a probe that looks at the console's settings before and after,
// korv.exe gives back the modes (quick edit on, as the probe sets it), the
// code pages, the cursor and the colours as it found them, however it ends,
// and the window from the cursor down is blank in the console's own colours
// (the probe's 1E, yellow on blue): no function-key line, none of korv's
// black.
struct Ending {
  const char* name;
  std::string keys;           // typed once the question shows
  std::string afterQuestion;  // typed once korv waits after "Hit any key", if it does
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class WindowsConsoleGivenBack : public WindowsScreen,
                                public ::testing::WithParamInterface<Ending> {};

// The report's lines, without their line ends.
std::vector<std::string> ReportLines(const std::string& report) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < report.size();) {
    const std::size_t end = report.find("\r\n", start);
    if (end == std::string::npos) break;
    lines.push_back(report.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST_P(WindowsConsoleGivenBack, AfterTheEnd) {
  const Ending& ending = GetParam();
  const WineTerminal terminal(UnderWine(ProbeExe()) + " --attributes 1e --quick-edit report " +
                              Quote(KorvExe()));
  ASSERT_TRUE(terminal.WaitUntilTaken(1, "Piles: ?"));
  terminal.Type(ending.keys);
  if (!ending.afterQuestion.empty()) {
    ASSERT_TRUE(terminal.WaitForRow(2, "Hit any key to return to system"));
    ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.WaitsForTheConsole("korv.exe"); }));
    terminal.Type(ending.afterQuestion);
  }
  ASSERT_TRUE(terminal.WaitForStatus());
  EXPECT_EQ(terminal.Status(), 0);
  const std::vector<std::string> lines = ReportLines(ReadFile(terminal.Path("report")));
  ASSERT_EQ(lines.size(), 3u) << ReadFile(terminal.Path("report"));
  EXPECT_EQ(lines[0].find("keyboard "), 0u) << lines[0];
  EXPECT_NE(lines[0].find(" attributes 1e"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], lines[0]);
  EXPECT_EQ(lines[2], "below blank 1e");
}

INSTANTIATE_TEST_SUITE_P(
    Ends, WindowsConsoleGivenBack,
    ::testing::Values(Ending{"stop", "-1\r1\r", ""}, Ending{"break", "12\x03", "x"},
                      Ending{"end_in_insert_mode", std::string("-1\r") + kInsert + "1\r", ""},
                      Ending{"stop_with_the_function_key_line", "\x14-1\r1\r", ""},
                      Ending{"break_with_the_function_key_line", "\x14" "12\x03", "x"}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// Keys from the console, the texts into a full device: the console is given
// back as at every end before the report, which shows on the console below
// the last screen, in the console's own colours; status 1.
TEST_F(WindowsScreen, GivesTheConsoleBackBeforeItReportsAWriteError) {
  const WineTerminal terminal(UnderWine(ProbeExe()) + " --attributes 1e --quick-edit report " +
                              Quote(KorvExe()) + " > /dev/full");
  ASSERT_TRUE(terminal.WaitForStatus()) << terminal.Screen();
  EXPECT_EQ(terminal.Status(), 1);
  const std::vector<std::string> lines = ReportLines(ReadFile(terminal.Path("report")));
  ASSERT_EQ(lines.size(), 3u) << ReadFile(terminal.Path("report"));
  EXPECT_NE(lines[0].find(" attributes 1e"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], lines[0]);
  EXPECT_EQ(lines[2], "below blank 1e");
  EXPECT_TRUE(terminal.WaitUntil([&] {
    return terminal.Screen().find("korv: write error: Disk full.\n") != std::string::npos;
  })) << terminal.Screen();
}

// The exit status of a Windows program as sh gives it: its low byte.
constexpr int kCtrlCStatus = 0xC000013A & 0xFF;

// With its output in a pipe whose reader takes nothing, korv.exe blocks in
// a write; Ctrl-C still ends it, after a second given to the reader, and not
// when the reader begins to read.
TEST_F(WindowsScreen, EndsWithCtrlCWhileItsOutputPipeIsFull) {
  const ScratchDirectory scratch;
  std::string turns;
  for (int i = 0; i < 20000; ++i) turns += "3\r3\r4\r5\r0\r";
  WriteFile(scratch.Path("in"), turns + "1\r");
  WriteFile(scratch.Path("korv.sh"), "trap : INT\n" + UnderWine(KorvExe()) + " < " +
                                         Quote(scratch.Path("in")) + "\necho $? > " +
                                         Quote(scratch.Path("status")) + "\n");
  const WineTerminal terminal("sh " + Quote(scratch.Path("korv.sh")) +
                              " | (trap '' INT; exec sleep 600)");
  // This korv.exe (the one reading this input file) is blocked in write(2),
  // system call 1, on the full pipe.
  ASSERT_TRUE(terminal.WaitUntil([&] {
    std::istringstream pids(Shell("pgrep -x korv.exe"));
    for (std::string pid; pids >> pid;) {
      std::error_code unreadable;
      const std::string proc = "/proc/" + pid;
      if (std::filesystem::read_symlink(proc + "/fd/0", unreadable) != scratch.Path("in")) {
        continue;
      }
      if (ReadFile(proc + "/syscall").rfind("1 ", 0) == 0) return true;
    }
    return false;
  }));
  terminal.Type("\x03");
  ASSERT_TRUE(terminal.WaitUntil([&] { return !ReadFile(scratch.Path("status")).empty(); }));
  EXPECT_EQ(ReadFile(scratch.Path("status")), std::to_string(kCtrlCStatus) + "\n");
}

// With its input a pipe and its output the console, korv.exe shows the
// question while it waits for the pipe, and Ctrl-C ends it as it ends other
// programs, the console given back.
TEST_F(WindowsScreen, ShowsTheQuestionAndEndsWithCtrlCWhileItReadsAPipe) {
  const ScratchDirectory scratch;
  WriteFile(scratch.Path("korv.sh"), "trap : INT\n" + UnderWine(ProbeExe()) + " " +
                                         Quote(scratch.Path("report")) + " " + Quote(KorvExe()) +
                                         "\necho $? > " + Quote(scratch.Path("status")) + "\n");
  const WineTerminal terminal("(trap '' INT; exec sleep 600) | sh " +
                              Quote(scratch.Path("korv.sh")));
  ASSERT_TRUE(terminal.WaitForRow(1, "Piles: ?")) << terminal.Screen();
  terminal.Type("\x03");
  ASSERT_TRUE(terminal.WaitUntil([&] { return !ReadFile(scratch.Path("status")).empty(); }));
  EXPECT_EQ(ReadFile(scratch.Path("status")), std::to_string(kCtrlCStatus) + "\n");
  const std::vector<std::string> lines = ReportLines(ReadFile(scratch.Path("report")));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], lines[0]);
}

// An argument korv.exe does not take is named as the console gave it,
// whatever its characters.
TEST_F(WindowsScreen, NamesAWrongArgumentWhole) {
  for (const std::string argument : {"\xc3\xa9", "\xe2\x82\xac" "5", "\xe6\x97\xa5\xe6\x9c\xac"}) {
    const WineTerminal terminal("LC_ALL=C.UTF-8 " + Korv(Quote(argument)));
    EXPECT_TRUE(terminal.WaitForRow(1, "korv: unknown argument '" + argument +
                                           "'; korv --help tells what korv takes"))
        << terminal.Screen();
    ASSERT_TRUE(terminal.WaitForStatus());
    EXPECT_EQ(terminal.Status(), 2);
  }
}

// With standard output in a file, the typed answers are echoed on the
// screen and the dialogue goes to the file, as from the POSIX edition.
TEST_F(WindowsScreen, WritesTheDialogueToAFileWhileTheKeysComeFromTheConsole) {
  const ScratchDirectory scratch;
  std::string outputs[2];
  const std::string programs[2] = {Quote(PosixKorv()), UnderWine(KorvExe())};
  for (int i = 0; i < 2; ++i) {
    const std::string file = scratch.Path("out" + std::to_string(i));
    const WineTerminal terminal(programs[i] + " > " + Quote(file));
    // Each answer once the file holds its question: korv then reads.
    const auto asked = [&](const std::string& question) {
      return terminal.WaitUntil([&] {
        return ReadFile(file).find(question) != std::string::npos && terminal.Raw();
      });
    };
    ASSERT_TRUE(asked("Piles: ? "));
    terminal.Type("2\r");
    ASSERT_TRUE(asked("pile 1 should have?\r\n? "));
    terminal.Type("3\r");
    ASSERT_TRUE(asked("pile 2 should have?\r\n? "));
    terminal.Type("7\r");
    ASSERT_TRUE(asked("Press 1 to stop? "));
    terminal.Type("1\r");
    ASSERT_TRUE(terminal.WaitForStatus());
    EXPECT_EQ(terminal.Status(), 0);
    outputs[i] = ReadFile(file);
  }
  EXPECT_NE(outputs[0].find("From pile  2  remove  4  matches."), std::string::npos);
  EXPECT_EQ(outputs[1], outputs[0]);
}

// With standard input from a file, the console shows the dialogue.
TEST_F(WindowsScreen, ShowsTheDialogueOfAnInputFile) {
  const ScratchDirectory scratch;
  WriteFile(scratch.Path("in"), "3\r3\r4\r5\r1\r");
  const WineTerminal terminal(Korv("< " + Quote(scratch.Path("in"))));
  ASSERT_TRUE(terminal.WaitForStatus());
  EXPECT_EQ(terminal.Status(), 0);
  EXPECT_TRUE(terminal.WaitForScreen({kWinning, "", "", "Press 1 to stop? 1"}, 1, 5))
      << terminal.Screen();
}

}  // namespace
}  // namespace korv::windows

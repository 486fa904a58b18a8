// The program on a real terminal emulator: tmux runs it in a window of a given
// size, keys are typed with send-keys, and the screen is read back with its
// colours. Each test uses its own tmux server and removes it at the end.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

#include "support/shell.hpp"
#include "support/wait.hpp"

namespace {

using korv::testing::Quote;
using korv::testing::ReadFile;
using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

// A condition on the pane costs a tmux command, a process: it is tried every
// 20 ms, for up to 30 seconds, which only a failing test waits out.
template <typename Condition>
bool WaitUntil(Condition condition) {
  return korv::testing::WaitUntil(condition, 30, std::chrono::milliseconds(20));
}

std::string RunCommand(const std::string& command) {
  return korv::testing::Shell(command + " 2>/dev/null");
}

bool HaveTmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

// One tmux server with one window running korv from a small shell script that
// records the terminal settings before and after, and the exit status.
class TmuxRun {
 public:
  // redirect: what follows the program's name on its command line.
  TmuxRun(int columns, int rows, const std::string& environment = "",
          const std::string& redirect = "") {
    char pattern[] = "/tmp/korv-tmux-XXXXXX";
    directory_ = mkdtemp(pattern);
    socket_ = "korv-test-" + std::to_string(getpid()) + "-" + std::to_string(counter_++);
    const std::string script = directory_ + "/run.sh";
    std::ofstream(script) << "stty -g > " << directory_ << "/before\n"
                          << "echo $$ > " << directory_ << "/pid\n"
                          << environment << " " << KORV_BINARY << " " << redirect << "\n"
                          << "echo \"STATUS=$?\"\n"
                          << "stty -g > " << directory_ << "/after\n"
                          << "exec sleep 600\n";
    Tmux("-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " +
         std::to_string(rows) + " -s korv " +
         Quote("env LANG=C.UTF-8 LC_ALL= TERM=tmux-256color COLORTERM= NO_COLOR= sh " + script));
    Tmux("set -g escape-time 0");
    Tmux("set -g status off");
  }
  ~TmuxRun() {
    Tmux("kill-server");
    std::system(("rm -rf " + directory_).c_str());
  }
  TmuxRun(const TmuxRun&) = delete;
  TmuxRun& operator=(const TmuxRun&) = delete;

  std::string Tmux(const std::string& arguments) const {
    return RunCommand("tmux -L " + socket_ + " " + arguments);
  }
  // Literal text, then (optionally) tmux key names such as Enter or Left.
  void Type(const std::string& text) const { Tmux("send-keys -t korv -l " + Quote(text)); }
  void Keys(const std::string& names) const { Tmux("send-keys -t korv " + names); }
  std::string Screen() const { return Tmux("capture-pane -t korv -p"); }
  std::string ColouredScreen() const { return Tmux("capture-pane -t korv -p -e"); }
  std::string Row(int row) const {
    std::istringstream lines(Screen());
    std::string line;
    for (int i = 1; i <= row && std::getline(lines, line); ++i) {
    }
    return line;
  }
  // Waits until the screen shows the text.
  bool WaitFor(const std::string& text) const {
    return WaitUntil([&] { return Screen().find(text) != std::string::npos; });
  }
  // Waits until the row reads exactly the text (trailing blanks aside).
  bool WaitForRow(int row, const std::string& text) const {
    return WaitUntil([&] { return Row(row) == text; });
  }
  // korv's pid (the shell's child), or "" before it starts.
  std::string KorvPid() const {
    std::string pid = RunCommand("pgrep -P " + ShellPid());
    while (!pid.empty() && pid.back() == '\n') pid.pop_back();
    return pid;
  }
  // The system call korv is in (/proc/PID/syscall: its number first, or
  // "running"): a poll is its wait for a key, a nanosleep the pause before
  // the key wait of an end.
  std::string KorvWaitsIn() const {
    const std::string pid = KorvPid();
    return pid.empty() ? "" : ReadFile("/proc/" + pid + "/syscall");
  }
  bool WaitUntilKorvWaitsForAKey() const {
    return WaitUntil([&] {
      const std::string call = KorvWaitsIn();
      if (call.empty() || !std::isdigit(static_cast<unsigned char>(call[0]))) return false;
      const long number = std::stol(call);
      return number == SYS_poll || number == SYS_ppoll;
    });
  }
  void Resize(int columns, int rows) const {
    Tmux("resize-window -t korv -x " + std::to_string(columns) + " -y " + std::to_string(rows));
  }
  // The terminal is korv's: raw mode is on.
  bool WaitUntilRaw() const {
    const std::string tty = Tmux("display -p -t korv '#{pane_tty}'");
    return WaitUntil([&] {
      return RunCommand("stty -a -F " + tty.substr(0, tty.find('\n'))).find("-icanon") != std::string::npos;
    });
  }
  std::string Cursor() const { return Tmux("display -p -t korv '#{cursor_x},#{cursor_y},#{cursor_flag}'"); }
  std::string Directory() const { return directory_; }
  std::string File(const std::string& name) const { return ReadFile(directory_ + "/" + name); }
  // The shell's pid; korv runs as its child.
  std::string ShellPid() const {
    std::string pid = File("pid");
    while (!pid.empty() && pid.back() == '\n') pid.pop_back();
    return pid;
  }
  void StartRecording() const { Tmux("pipe-pane -t korv -o " + Quote("cat >> " + directory_ + "/bytes")); }
  std::size_t Recorded() const { return File("bytes").size(); }

  // The settings as before, the cursor visible: what every end must leave.
  AssertionResult TerminalGivenBack() const {
    if (!WaitFor("STATUS=")) return AssertionFailure() << "korv did not end: " << Screen();
    if (!WaitUntil([&] { return !File("after").empty(); })) return AssertionFailure() << "no settings after the end";
    if (File("before").empty()) return AssertionFailure() << "no settings before the start";
    if (File("after") != File("before")) {
      return AssertionFailure() << "the settings were " << File("before") << ", after the end " << File("after");
    }
    const std::string cursor = Cursor();
    if (cursor.substr(cursor.rfind(',') + 1, 1) != "1") return AssertionFailure() << "the cursor is hidden: " << cursor;
    return AssertionSuccess();
  }

 private:
  static inline int counter_ = 0;
  std::string directory_;
  std::string socket_;
};

#define REQUIRE_TMUX() \
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed; the terminal tests need it"

// The key wait of a fault or break end discards what is typed during its
// pause; the key that ends the run comes once korv waits for it.
AssertionResult AnswerKeyWait(const TmuxRun& run, const std::string& key = "x") {
  if (!run.WaitFor("Hit any key to return to system")) return AssertionFailure() << "no key wait: " << run.Screen();
  if (!run.WaitUntilKorvWaitsForAKey()) return AssertionFailure() << "korv waits in " << run.KorvWaitsIn();
  run.Keys(key);
  return AssertionSuccess();
}

// The piles asked for, then the piles first to last answered each once its
// question shows: with answer, or with the pile's own number.
AssertionResult AnswerPiles(const TmuxRun& run, int piles, int first, int last, const std::string& answer = "") {
  if (first == 1) {
    if (!run.WaitFor("Piles: ?")) return AssertionFailure() << "no piles question: " << run.Screen();
    run.Type(std::to_string(piles));
    run.Keys("Enter");
  }
  for (int pile = first; pile <= last; ++pile) {
    const std::string question = "pile " + std::to_string(pile) + " should have?";
    if (!run.WaitFor(question)) return AssertionFailure() << "no question for pile " << pile << ": " << run.Screen();
    run.Type(answer.empty() ? std::to_string(pile) : answer);
    run.Keys("Enter");
  }
  return AssertionSuccess();
}

// Piles 3, 4 and 5, up to the stop question.
AssertionResult EnterPosition(const TmuxRun& run) {
  if (AssertionResult entered = AnswerPiles(run, 3, 1, 1, "3"); !entered) return entered;
  for (const char* size : {"4", "5"}) {
    run.Type(size);
    run.Keys("Enter");
  }
  if (!run.WaitFor("Press 1 to stop?")) return AssertionFailure() << "no stop question: " << run.Screen();
  return AssertionSuccess();
}

TEST(Tmux, ATurnOn80By25InThePcColoursAndTheTerminalGivenBackAtTheEnd) {
  REQUIRE_TMUX();
  TmuxRun run(80, 25);
  ASSERT_TRUE(run.WaitFor("Piles: ?"));
  EXPECT_NE(run.ColouredScreen().find("\x1b[97m"), std::string::npos) << "bright white while entering";
  ASSERT_TRUE(EnterPosition(run));
  EXPECT_EQ(run.Row(1), "From pile  1  remove  2  matches. ----I'm winning.....");
  EXPECT_EQ(run.Row(4), "Press 1 to stop?");
  const std::string coloured = run.ColouredScreen();
  EXPECT_NE(coloured.find("\x1b[93m\x1b[40mFrom pile"), std::string::npos) << coloured;
  EXPECT_EQ(coloured.find("\x1b[49m"), std::string::npos) << "black is drawn as black";
  run.Type("1");
  run.Keys("Enter");
  ASSERT_TRUE(run.TerminalGivenBack());
  // The last screen stays; the shell goes on at the output position.
  EXPECT_EQ(run.Row(1), "From pile  1  remove  2  matches. ----I'm winning.....");
  EXPECT_EQ(run.Row(4), "Press 1 to stop? 1");
  EXPECT_EQ(run.Row(5), "STATUS=0");
}

TEST(Tmux, TrueColourTerminalsGetTheExactPcYellow) {
  REQUIRE_TMUX();
  TmuxRun run(80, 25, "COLORTERM=truecolor");
  ASSERT_TRUE(EnterPosition(run));
  EXPECT_NE(run.ColouredScreen().find("38;2;255;255;85"), std::string::npos) << run.ColouredScreen();
  run.Type("1");
  run.Keys("Enter");
  ASSERT_TRUE(run.TerminalGivenBack());
}

TEST(Tmux, WithNoColorOrOnATerminalWithoutColoursTheScreenIsInTheTerminalsOwnColours) {
  REQUIRE_TMUX();
  for (const char* environment : {"NO_COLOR=1", "TERM=vt220", "TERM=xterm-mono COLORTERM=truecolor"}) {
    TmuxRun run(80, 25, environment);
    ASSERT_TRUE(EnterPosition(run)) << environment;
    EXPECT_EQ(run.Row(1), "From pile  1  remove  2  matches. ----I'm winning.....") << environment;
    // tmux shows a cell's colours as escapes; the terminal's own need none.
    const std::string coloured = run.ColouredScreen();
    EXPECT_EQ(coloured.find("\x1b["), std::string::npos) << environment << ": " << coloured;
    run.Type("1");
    run.Keys("Enter");
    ASSERT_TRUE(run.TerminalGivenBack()) << environment;
  }
}

TEST(Tmux, On80By24TheBottomRowIsTheTwentyFourth) {
  REQUIRE_TMUX();
  TmuxRun run(80, 24);
  // Twelve piles ask 24 rows of questions: the text area of 23 rows scrolls.
  ASSERT_TRUE(AnswerPiles(run, 12, 1, 12));
  ASSERT_TRUE(run.WaitFor("Press 1 to stop?"));
  run.Type("1");
  run.Keys("Enter");
  ASSERT_TRUE(run.TerminalGivenBack());
}

TEST(Tmux, On40ColumnsTheMoveLineWrapsAsAnItem) {
  REQUIRE_TMUX();
  TmuxRun run(40, 25);
  ASSERT_TRUE(EnterPosition(run));
  EXPECT_EQ(run.Row(1), "From pile  1  remove  2");
  EXPECT_EQ(run.Row(2), " matches. ----I'm winning.....");
  run.Type("1");
  run.Keys("Enter");
  ASSERT_TRUE(run.TerminalGivenBack());
}

TEST(Tmux, EditingKeysFromTheRealKeyboard) {
  REQUIRE_TMUX();
  TmuxRun run(80, 25);
  ASSERT_TRUE(run.WaitFor("Piles: ?"));
  // "45", Left, Ins, "3" inserts: "435"; Home, Del: "35"; End, Backspace: "3".
  run.Type("45");
  run.Keys("Left Insert");
  run.Type("3");
  ASSERT_TRUE(run.WaitFor("Piles: ? 435"));
  run.Keys("Home DC End BSpace");
  // F1 does nothing; Up only beeps: the 9 typed after them shows they are
  // taken, and nothing else changed.
  run.Keys("F1 Up");
  run.Type("9");
  ASSERT_TRUE(run.WaitForRow(1, "Piles: ? 39"));
  run.Keys("BSpace");
  run.Type("99");
  ASSERT_TRUE(run.WaitForRow(1, "Piles: ? 399"));
  // Esc erases the line. A key within the short wait after a bare Esc would
  // make it Alt with that key: the next key comes once the line is erased.
  run.Keys("Escape");
  ASSERT_TRUE(run.WaitForRow(1, "Piles: ?"));
  run.Type("2");
  run.Keys("C-Left");
  run.Type("1");  // overwrites the 2
  ASSERT_TRUE(run.WaitFor("Piles: ? 1"));
  run.Keys("Enter");
  ASSERT_TRUE(run.WaitFor("How many matches, pile 1 should have?"));
  EXPECT_EQ(run.Screen().find("pile 2"), std::string::npos);
  run.Keys("C-c");
  ASSERT_TRUE(AnswerKeyWait(run));
  ASSERT_TRUE(run.TerminalGivenBack());
}

TEST(Tmux, BreakShowsAfterTheTypedTextAndTheKeyWaitTakesOneKey) {
  REQUIRE_TMUX();
  TmuxRun run(80, 25);
  ASSERT_TRUE(run.WaitFor("Piles: ?"));
  run.Type("12");
  run.Keys("C-c");
  ASSERT_TRUE(run.WaitFor("Hit any key to return to system"));
  EXPECT_EQ(run.Row(1), "Piles: ? 12*Break*");
  EXPECT_EQ(run.Row(2), "Hit any key to return to system");
  run.Type("abc");  // typed during the pause: discarded
  ASSERT_TRUE(AnswerKeyWait(run, "C-c"));  // Ctrl-C is just the key here
  ASSERT_TRUE(run.TerminalGivenBack());
  EXPECT_EQ(run.Row(3), "STATUS=0");
}

TEST(Tmux, SignalsFromOutsideGiveTheTerminalBackWithTheirStatus) {
  REQUIRE_TMUX();
  for (const auto& [signal, status] : {std::pair{"TERM", "143"}, {"HUP", "129"}, {"INT", "130"}, {"QUIT", "131"}}) {
    TmuxRun run(80, 25);
    ASSERT_TRUE(run.WaitFor("Piles: ?"));
    run.Type("7");
    ASSERT_TRUE(run.WaitForRow(1, "Piles: ? 7"));
    std::system(("pkill -" + std::string(signal) + " -P " + run.ShellPid()).c_str());
    ASSERT_TRUE(run.TerminalGivenBack());
    EXPECT_NE(run.Screen().find(std::string("STATUS=") + status), std::string::npos) << signal;
  }
}

TEST(Tmux, StopAndContinueFromOutsideRedrawTheScreen) {
  REQUIRE_TMUX();
  TmuxRun run(80, 25);
  ASSERT_TRUE(run.WaitFor("Piles: ?"));
  run.Type("2");
  ASSERT_TRUE(run.WaitFor("Piles: ? 2"));
  // The stop gives the terminal back (where no shell does job control, korv
  // then takes it back at once); the continue draws the whole screen again.
  ASSERT_TRUE(run.WaitUntilKorvWaitsForAKey());
  run.StartRecording();
  std::system(("pkill -TSTP -P " + run.ShellPid()).c_str());
  ASSERT_TRUE(WaitUntil([&] { return run.File("bytes").find("\x1b[?1036r") != std::string::npos; }))
      << run.File("bytes");
  std::system(("pkill -CONT -P " + run.ShellPid()).c_str());
  ASSERT_TRUE(WaitUntil([&] { return run.File("bytes").find("Piles: ? 2") != std::string::npos; }))
      << run.File("bytes");
  ASSERT_TRUE(run.WaitForRow(1, "Piles: ? 2"));
  run.Keys("Enter");
  ASSERT_TRUE(run.WaitFor("pile 1 should have?"));
  run.Keys("C-c");
  ASSERT_TRUE(AnswerKeyWait(run));
  ASSERT_TRUE(run.TerminalGivenBack());
}

TEST(Tmux, ALineEndAtTheBottomOfTheTextAreaCostsAScrollNotARepaint) {
  REQUIRE_TMUX();
  TmuxRun run(80, 25);
  ASSERT_TRUE(AnswerPiles(run, 20, 1, 12, "1"));
  ASSERT_TRUE(run.WaitFor("pile 13 should have?"));
  // The text area is full: each answer now scrolls it twice. The recording
  // starts once the frame is out (the cursor after the prompt, korv waiting).
  ASSERT_TRUE(WaitUntil([&] { return run.Cursor() == "2,23,1\n"; })) << run.Cursor();
  ASSERT_TRUE(run.WaitUntilKorvWaitsForAKey());
  run.StartRecording();
  // The echo is a frame of its own once korv has drawn it before Enter comes.
  run.Type("1");
  ASSERT_TRUE(WaitUntil([&] { return run.File("bytes") == "1"; })) << run.File("bytes");
  run.Keys("Enter");
  // Two line feeds, a row back up and the question, exactly, as the tty's
  // output processing passes them on: a carriage return before every line
  // feed.
  const std::string frame = "\r\n\r\n\x1bMHow many matches, pile 14 should have?\r\n? ";
  ASSERT_TRUE(WaitUntil([&] { return run.Recorded() >= 1 + frame.size(); })) << run.File("bytes");
  EXPECT_EQ(run.File("bytes"), "1" + frame);
  run.Keys("C-c");
  ASSERT_TRUE(AnswerKeyWait(run));
  ASSERT_TRUE(run.TerminalGivenBack());
}

TEST(Tmux, OutputToAFileLeavesTheEchoOnTheTerminalAndTheTextsInTheFile) {
  REQUIRE_TMUX();
  char pattern[] = "/tmp/korv-out-XXXXXX";
  const std::string out = std::string(mkdtemp(pattern)) + "/texts";
  {
    TmuxRun run(80, 25, "", "> " + out);
    // With the texts in the file the screen shows only what is typed; the
    // answers may be typed ahead once korv has the terminal.
    ASSERT_TRUE(run.WaitUntilRaw());
    for (const char* answer : {"1", "3", "1"}) {
      run.Type(answer);
      run.Keys("Enter");
    }
    ASSERT_TRUE(run.TerminalGivenBack());
    // The move report cleared the screen; the answer to the stop question is
    // the echo left on it.
    EXPECT_EQ(run.Row(1), "1") << run.Screen();
    EXPECT_EQ(run.Screen().find("How many"), std::string::npos) << "the texts are not";
  }
  const std::string texts = ReadFile(out);
  EXPECT_NE(texts.find("How many matches, pile 1 should have?\r\n"), std::string::npos) << texts;
  std::system(("rm -rf " + out.substr(0, out.rfind('/'))).c_str());
}

TEST(Tmux, InputFromAPipeShowsTheDialogueAndTouchesNoTerminalSetting) {
  REQUIRE_TMUX();
  TmuxRun run(80, 25, "printf '2\\r3\\r4\\r1\\r' |");
  ASSERT_TRUE(run.WaitFor("Press 1 to stop? 1"));
  ASSERT_TRUE(run.TerminalGivenBack());
  EXPECT_NE(run.Screen().find("From pile  2  remove  1  matches. ----I'm winning....."), std::string::npos)
      << run.Screen();
}

}  // namespace

namespace {

// The row of the pane the cursor is on, 1-based.
int CursorRow(const TmuxRun& run) {
  const std::string cursor = run.Cursor();
  const std::size_t comma = cursor.find(',');
  return std::atoi(cursor.c_str() + comma + 1) + 1;
}

TEST(Tmux, AWindowThatShrinksFollowsTheLineBeingTypedAndShowsTheWholeScreenWhenItGrowsBack) {
  REQUIRE_TMUX();
  TmuxRun run(80, 25);
  ASSERT_TRUE(AnswerPiles(run, 12, 1, 8));
  ASSERT_TRUE(run.WaitFor("pile 9 should have?"));
  // The question is on row 18 and its answer on row 19: past an 8-row window.
  run.Resize(80, 8);
  const auto questionAboveCursor = [&run](int pile) {
    return WaitUntil([&] {
      const int row = CursorRow(run);
      return row >= 2 && run.Row(row).starts_with("?") &&
             run.Row(row - 1) == "How many matches, pile " + std::to_string(pile) + " should have?";
    });
  };
  ASSERT_TRUE(questionAboveCursor(9)) << run.Screen();
  // Typed while small, the answer shows where it is typed.
  run.Type("9");
  ASSERT_TRUE(WaitUntil([&] { return run.Row(CursorRow(run)) == "? 9"; })) << run.Screen();
  run.Keys("Enter");
  ASSERT_TRUE(questionAboveCursor(10)) << run.Screen();
  // Grown back: the whole screen again, from its first row.
  run.Resize(80, 25);
  ASSERT_TRUE(run.WaitForRow(1, "Piles: ? 12")) << run.Screen();
  EXPECT_EQ(run.Row(2), "How many matches, pile 1 should have?");
  EXPECT_EQ(run.Row(19), "? 9");
  EXPECT_EQ(run.Row(20), "How many matches, pile 10 should have?");
  EXPECT_EQ(CursorRow(run), 21);
  // Larger than the screen: the screen at the top left, nothing else.
  run.Resize(100, 30);
  ASSERT_TRUE(WaitUntil([&] { return run.Row(1) == "Piles: ? 12" && CursorRow(run) == 21; }))
      << run.Screen();
  std::istringstream rows(run.ColouredScreen());
  std::string line;
  for (int row = 1; std::getline(rows, line); ++row) {
    if (row > 25) {
      EXPECT_EQ(line.find_first_not_of(" "), std::string::npos) << "row " << row << ": " << line;
    }
  }
  std::istringstream plain(run.Screen());
  for (int row = 1; std::getline(plain, line); ++row) {
    EXPECT_LE(line.size(), 80u) << "row " << row;
  }
  // And the key wait of an end, in a window that shrinks under it.
  run.Keys("C-c");
  ASSERT_TRUE(run.WaitFor("Hit any key to return to system"));
  run.Resize(80, 5);
  ASSERT_TRUE(WaitUntil([&] {
    return run.Row(CursorRow(run)) == "Hit any key to return to system" && CursorRow(run) == 5 &&
           run.Row(4) == "? *Break*";
  })) << run.Screen();
  ASSERT_TRUE(AnswerKeyWait(run));
  ASSERT_TRUE(run.TerminalGivenBack());
}

}  // namespace

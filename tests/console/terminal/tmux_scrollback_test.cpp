// What a terminal keeps of korv's screen: every line that scrolls off the top
// of the text area reaches the terminal first, and tmux keeps it in the
// pane's history, also when many scroll off between two frames (the advice
// of a turn with more move lines than the text area holds).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/shell.hpp"
#include "support/wait.hpp"

namespace {

using korv::testing::Quote;

// korv alone in a tmux pane of the given size, on a server of its own.
class Pane {
 public:
  Pane(int columns, int rows)
      : socket_("korv-scrollback-" + std::to_string(getpid()) + "-" + std::to_string(panes_++)) {
    Tmux("-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
         " -s korv " + Quote("env LANG=C.UTF-8 LC_ALL= TERM=tmux-256color COLORTERM= NO_COLOR= " +
                             std::string(KORV_BINARY) + "; exec sleep 600"));
    Tmux("set -g escape-time 0");
    Tmux("set -g status off");
    Tmux("set -g history-limit 5000");
  }
  ~Pane() { Tmux("kill-server"); }
  Pane(const Pane&) = delete;
  Pane& operator=(const Pane&) = delete;

  std::string Tmux(const std::string& arguments) const {
    return korv::testing::Shell("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
  }
  // The text, then Enter.
  void Answer(const std::string& text) const {
    Tmux("send-keys -t korv -l " + Quote(text));
    Tmux("send-keys -t korv Enter");
  }
  std::string Screen() const { return Tmux("capture-pane -t korv -p"); }
  // The pane's history and its screen, as its rows.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    std::istringstream lines(Tmux("capture-pane -t korv -p -S -"));
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    return rows;
  }
  // Waits (a tmux command a try, for up to 30 seconds) for the text on the screen.
  bool WaitFor(const std::string& text) const {
    return korv::testing::WaitUntil([&] { return Screen().find(text) != std::string::npos; }, 30,
                                    std::chrono::milliseconds(20));
  }

 private:
  static inline int panes_ = 0;
  std::string socket_;
};

// The rows that hold the text.
std::vector<std::string> RowsWith(const std::vector<std::string>& rows, const std::string& text) {
  std::vector<std::string> with;
  for (const std::string& row : rows) {
    if (row.find(text) != std::string::npos) with.push_back(row);
  }
  return with;
}

// Types a turn's position, each size once its question shows.
bool EnterPosition(const Pane& pane, const std::vector<int>& sizes) {
  if (!pane.WaitFor("Piles: ?")) return false;
  pane.Answer(std::to_string(sizes.size()));
  for (std::size_t pile = 1; pile <= sizes.size(); ++pile) {
    if (!pane.WaitFor("pile " + std::to_string(pile) + " should have?")) return false;
    pane.Answer(std::to_string(sizes[pile - 1]));
  }
  return pane.WaitFor("Press 1 to stop?");
}

#define REQUIRE_TMUX()                                                      \
  if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux not installed"

class TmuxScrollbackAt80x25 : public ::testing::TestWithParam<bool> {};

TEST_P(TmuxScrollbackAt80x25, HoldsEveryMoveLineOfTwentyThreePiles) {
  REQUIRE_TMUX();
  Pane pane(80, 25);
  // With the function-key line on the bottom row or without it.
  if (GetParam()) {
    ASSERT_TRUE(pane.WaitFor("Piles: ?"));
    pane.Tmux("send-keys -t korv C-t");
    ASSERT_TRUE(pane.WaitFor("1       2       3"));
  }
  // 23 piles of 16: every pile is a winning move, 23 lines and the question
  // below them, two more rows than the text area has.
  ASSERT_TRUE(EnterPosition(pane, std::vector<int>(23, 16)));
  const std::vector<std::string> rows = pane.Rows();
  const std::vector<std::string> moves = RowsWith(rows, "----I'm winning.....");
  ASSERT_EQ(moves.size(), 23u) << pane.Tmux("capture-pane -t korv -p -S -");
  for (int pile = 1; pile <= 23; ++pile) {
    EXPECT_EQ(moves[static_cast<std::size_t>(pile - 1)],
              "From pile  " + std::to_string(pile) + "  remove  16  matches. ----I'm winning.....");
  }
  // The screen itself is the grid's: the last 21 lines, two empty rows, the question.
  const std::string screen = pane.Screen();
  EXPECT_EQ(screen.find("From pile  2 "), std::string::npos) << screen;
  EXPECT_NE(screen.find("From pile  3 "), std::string::npos) << screen;
  pane.Answer("1");
}

INSTANTIATE_TEST_SUITE_P(FunctionKeyLine, TmuxScrollbackAt80x25, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Shown" : "NotShown");
                         });

TEST(TmuxScrollback, HoldsEveryLineOfTwelvePilesIn60x12) {
  REQUIRE_TMUX();
  // A 60-column window gets the 40-column screen: each move line takes two
  // rows, and the advice (eleven moves) is twice the text area.
  Pane pane(60, 12);
  std::vector<int> sizes(11, 16);
  sizes.push_back(1);
  ASSERT_TRUE(EnterPosition(pane, sizes));
  const std::vector<std::string> rows = pane.Rows();
  const std::vector<std::string> starts = RowsWith(rows, "From pile");
  const std::vector<std::string> ends = RowsWith(rows, "matches. ----I'm winning.....");
  ASSERT_EQ(starts.size(), 11u) << pane.Tmux("capture-pane -t korv -p -S -");
  ASSERT_EQ(ends.size(), 11u) << pane.Tmux("capture-pane -t korv -p -S -");
  for (int pile = 1; pile <= 11; ++pile) {
    EXPECT_EQ(starts[static_cast<std::size_t>(pile - 1)], "From pile  " + std::to_string(pile) + "  remove  15")
        << pile;
  }
  pane.Answer("1");
}

TEST(TmuxScrollback, HoldsTheRowsThatLeftJustBeforeTheAdviceClearsTheScreen) {
  REQUIRE_TMUX();
  // The Enter of the last size scrolls the text area once more, and the
  // advice clears the screen in the same instant: the rows that left, the
  // last one too, are in the history once each and in order.
  struct Case {
    int piles;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {12, {"Piles: ? 12", "How many matches, pile 1 should have?"}},
      {13, {"Piles: ? 13", "How many matches, pile 1 should have?", "? 1", "How many matches, pile 2 should have?"}},
  };
  for (const Case& c : cases) {
    Pane pane(80, 25);
    std::vector<int> sizes;
    for (int pile = 1; pile <= c.piles; ++pile) sizes.push_back(pile);
    ASSERT_TRUE(EnterPosition(pane, sizes)) << c.piles;
    const std::vector<std::string> rows = pane.Rows();
    ASSERT_GE(rows.size(), c.left.size()) << c.piles;
    const std::vector<std::string> first(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(c.left.size()));
    EXPECT_EQ(first, c.left) << pane.Tmux("capture-pane -t korv -p -S -");
    EXPECT_EQ(RowsWith(rows, "pile 1 should have?").size(), 1u) << pane.Tmux("capture-pane -t korv -p -S -");
    pane.Answer("1");
  }
}

}  // namespace

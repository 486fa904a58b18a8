// The bytes a terminal receives for korv's screens: korv's renderer against
// ncurses painting the very same screens. Each turn is played through the
// program with the keys typed one at a time; the screen is taken before every
// key is read (where korv brings the terminal up to date), and both painters
// get the same frames. The first screen of a run is not counted.
//
//   terminal_bytes        prints, per turn: frames, korv's bytes, ncurses's
//                         bytes and their ratio
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <curses.h>
#include <sys/stat.h>

#include "console/display.hpp"
#include "console/keyboard.hpp"
#include "console/terminal/screen_renderer.hpp"
#include "app/run.hpp"
#include "support/memory_system.hpp"

namespace {

using korv::Cell;
using korv::CursorState;
using korv::DisplayMode;
using korv::Key;
using korv::Display;
using korv::ScrollRecord;

struct Frame {
  Display grid;
  std::vector<ScrollRecord> scrolls;
};

// The keys of a turn, one at a time; before each is read the screen is taken.
class RecordingKeyboard : public korv::Keyboard {
 public:
  RecordingKeyboard(Display& grid, std::string keys) : grid_(grid), keys_(std::move(keys)) {}
  bool KeyWaiting() override { return false; }
  Key ReadKey() override {
    Take();
    if (next_ >= keys_.size()) return Key{0, 0};  // Ctrl-Break: the run ends
    return Key{static_cast<std::uint8_t>(keys_[next_++]), 0};
  }
  void Take() {
    Frame frame{grid_, grid_.TakeScrolls().scrolls};
    frames.push_back(std::move(frame));
  }
  std::vector<Frame> frames;

 private:
  Display& grid_;
  std::string keys_;
  std::size_t next_ = 0;
};

std::vector<Frame> PlayTurn(const std::string& keys) {
  Display grid(DisplayMode{80, 25, true});
  RecordingKeyboard keyboard(grid, keys);
  korv::testing::MemorySystem system("", true, true, &keyboard);
  korv::RunProgram(system, grid, keyboard);
  keyboard.Take();
  return std::move(keyboard.frames);
}

std::size_t KorvBytes(const std::vector<Frame>& frames) {
  korv::terminal::TerminalKind kind;
  korv::terminal::ScreenRenderer renderer(kind, 25, 80);
  renderer.SetLineFeedReturns(true);  // a tty with its output processing on
  std::size_t total = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    std::string bytes;
    renderer.Render(frames[i].grid, frames[i].scrolls, bytes);
    if (i > 0) total += bytes.size();
  }
  return total;
}

std::size_t FileSize(FILE* file) {
  std::fflush(file);
  struct stat status{};
  fstat(fileno(file), &status);
  return static_cast<std::size_t>(status.st_size);
}

std::size_t NcursesBytes(const std::vector<Frame>& frames) {
  FILE* out = std::tmpfile();
  FILE* in = std::fopen("/dev/null", "r");
  SCREEN* screen = newterm("xterm-256color", out, in);
  set_term(screen);
  start_color();
  idlok(stdscr, TRUE);  // ncurses may scroll, as korv does
  // The PC colours as the sixteen ANSI colours: one pair per foreground and
  // background.
  static constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      init_pair(static_cast<short>(1 + foreground + 16 * background),
                static_cast<short>(kAnsiOfPc[foreground & 7] + (foreground & 8)),
                static_cast<short>(kAnsiOfPc[background]));
    }
  }
  std::size_t before = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    Display grid = frames[i].grid;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const Cell& cell = grid.At(row, column);
        const int foreground = cell.attribute & 0x0F;
        const int background = (cell.attribute >> 4) & 0x07;
        chtype character = cell.character >= 32 && cell.character < 127 ? cell.character : ' ';
        chtype attributes = COLOR_PAIR(1 + foreground + 16 * background);
        if (cell.attribute & 0x80) attributes |= A_BLINK;
        mvaddch(row - 1, column - 1, character | attributes);
      }
    }
    const CursorState cursor = grid.Cursor();
    curs_set(cursor.shape.hidden ? 0 : 1);
    move(cursor.row - 1, std::min<int>(cursor.column, 80) - 1);
    refresh();
    if (i == 0) before = FileSize(out);
  }
  const std::size_t total = FileSize(out) - before;
  endwin();
  delscreen(screen);
  std::fclose(in);
  std::fclose(out);
  return total;
}

}  // namespace

int main() {
  struct Turn {
    const char* name;
    std::string keys;
  };
  const Turn turns[] = {
      {"piles 3 4 5, winning", "3\r3\r4\r5\r1\r"},
      {"piles 1 2 3, losing", "3\r1\r2\r3\r1\r"},
      {"12 piles, the text area scrolls", "12\r1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r11\r12\r1\r"},
      {"two turns, a typing slip", "2\r5\r7\r2\r3\r12\b\b3\r4\r5\r1\r"},
  };
  std::size_t korvTotal = 0;
  std::size_t ncursesTotal = 0;
  std::printf("%-34s %6s %10s %12s %6s\n", "turn", "frames", "korv", "ncurses", "ratio");
  for (const Turn& turn : turns) {
    const std::vector<Frame> frames = PlayTurn(turn.keys);
    const std::size_t korv = KorvBytes(frames);
    const std::size_t ncurses = NcursesBytes(frames);
    korvTotal += korv;
    ncursesTotal += ncurses;
    std::printf("%-34s %6zu %10zu %12zu %6.2f\n", turn.name, frames.size(), korv, ncurses,
                static_cast<double>(korv) / static_cast<double>(ncurses));
  }
  std::printf("%-34s %6s %10zu %12zu %6.2f\n", "all", "", korvTotal, ncursesTotal,
              static_cast<double>(korvTotal) / static_cast<double>(ncursesTotal));
  return 0;
}

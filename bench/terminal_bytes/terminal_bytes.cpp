// The bytes a terminal receives for korv's screens: korv's renderer against
// ncurses painting the very same screens, for each kind of terminal korv
// knows, ncurses with that terminal's description: 16 colours (xterm-256color,
// the bright colours as 90-97), 24-bit colours (xterm-direct) and the Linux
// console (linux, the bright colours bold). Each turn is played through the
// program with the keys typed one at a time; the screen is taken before every
// key is read (where korv brings the terminal up to date), and both painters
// get the same frames. The first screen of a run is not counted.
//
//   terminal_bytes        prints, per terminal and turn: frames, korv's bytes,
//                         ncurses's bytes and their ratio; then the goals:
//                         every turn at most half of ncurses's bytes, and no
//                         CR CR LF reaching the terminal (the tty returns the
//                         carriage with each line feed, or korv sends CR LF).
//                         Exit status 1 when a goal is missed.
#include <cstdio>
#include <string>
#include <vector>

#include <curses.h>
#include <sys/stat.h>

#include "app/run.hpp"
#include "console/display.hpp"
#include "console/keyboard.hpp"
#include "console/terminal/screen_renderer.hpp"
#include "support/memory_system.hpp"

namespace {

using korv::Cell;
using korv::CursorState;
using korv::Display;
using korv::DisplayMode;
using korv::Key;
using korv::terminal::TerminalKind;

constexpr double kBytesGoal = 0.5;

struct Frame {
  Display grid;
  Display::ScrollLog scrolls;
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
    Frame frame{grid_, grid_.TakeScrolls()};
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

// What reaches the terminal holds a carriage return doubled before a line feed.
bool HoldsDoubledReturn(const std::string& bytes, bool lineFeedReturns) {
  std::string wire;
  for (const char c : bytes) {
    if (c == '\n' && lineFeedReturns) wire += '\r';
    wire += c;
  }
  return wire.find("\r\r\n") != std::string::npos;
}

struct KorvResult {
  std::size_t bytes = 0;
  bool doubledReturn = false;
};

KorvResult KorvBytes(const TerminalKind& kind, const std::vector<Frame>& frames) {
  KorvResult result;
  for (const bool lineFeedReturns : {true, false}) {
    korv::terminal::ScreenRenderer renderer(kind, 25, 80);
    renderer.SetLineFeedReturns(lineFeedReturns);
    for (std::size_t i = 0; i < frames.size(); ++i) {
      std::string bytes;
      renderer.Render(frames[i].grid, frames[i].scrolls, bytes);
      result.doubledReturn = result.doubledReturn || HoldsDoubledReturn(bytes, lineFeedReturns);
      // The count is a tty's, which returns the carriage itself.
      if (i > 0 && lineFeedReturns) result.bytes += bytes.size();
    }
  }
  return result;
}

std::size_t FileSize(FILE* file) {
  std::fflush(file);
  struct stat status{};
  fstat(fileno(file), &status);
  return static_cast<std::size_t>(status.st_size);
}

// The colours as ncurses gets them for a terminal description.
enum class Colours { kSixteen, kDirect, kEightBold };

struct Terminal {
  const char* name;
  TerminalKind kind;
  const char* description;
  Colours colours;
};

void InitPairs(Colours colours) {
  // The PC colours: one pair per foreground and background.
  static constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  static constexpr int kRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      const int pair = 1 + foreground + 16 * background;
      switch (colours) {
        case Colours::kSixteen:
          init_extended_pair(pair, kAnsiOfPc[foreground & 7] + (foreground & 8), kAnsiOfPc[background]);
          break;
        case Colours::kDirect:
          init_extended_pair(pair, kRgb[foreground], kRgb[background]);
          break;
        case Colours::kEightBold:
          init_extended_pair(pair, kAnsiOfPc[foreground & 7], kAnsiOfPc[background]);
          break;
      }
    }
  }
}

std::size_t NcursesBytes(const Terminal& terminal, const std::vector<Frame>& frames) {
  FILE* out = std::tmpfile();
  FILE* in = std::fopen("/dev/null", "r");
  SCREEN* screen = newterm(terminal.description, out, in);
  set_term(screen);
  start_color();
  idlok(stdscr, TRUE);  // ncurses may scroll, as korv does
  InitPairs(terminal.colours);
  std::size_t before = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const Display& grid = frames[i].grid;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const Cell& cell = grid.At(row, column);
        const int foreground = cell.attribute & 0x0F;
        const int background = (cell.attribute >> 4) & 0x07;
        const chtype character = cell.character >= 32 && cell.character < 127 ? cell.character : ' ';
        attr_t attributes = 0;
        if (cell.attribute & 0x80) attributes |= A_BLINK;
        if (terminal.colours == Colours::kEightBold && foreground >= 8) attributes |= A_BOLD;
        const int pair = 1 + foreground + 16 * background;
        cchar_t wide{};
        const wchar_t text[2] = {static_cast<wchar_t>(character), 0};
        setcchar(&wide, text, attributes, 0, &pair);
        mvadd_wch(row - 1, column - 1, &wide);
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

TerminalKind LinuxConsole() {
  TerminalKind kind;
  kind.linuxConsole = true;
  return kind;
}

TerminalKind TrueColour() {
  TerminalKind kind;
  kind.trueColour = true;
  return kind;
}

std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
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
      {"23 piles of 16, advice scrolls off", "23\r" + Repeated("16\r", 23) + "1\r"},
  };
  const Terminal terminals[] = {
      {"16 colours", TerminalKind{}, "xterm-256color", Colours::kSixteen},
      {"24-bit colours", TrueColour(), "xterm-direct", Colours::kDirect},
      {"Linux console", LinuxConsole(), "linux", Colours::kEightBold},
  };
  bool bytesGoal = true;
  bool returnsGoal = true;
  double worst = 0;
  std::printf("%-16s %-34s %6s %8s %8s %6s\n", "terminal", "turn", "frames", "korv", "ncurses", "ratio");
  for (const Terminal& terminal : terminals) {
    std::size_t korvTotal = 0;
    std::size_t ncursesTotal = 0;
    for (const Turn& turn : turns) {
      const std::vector<Frame> frames = PlayTurn(turn.keys);
      const KorvResult korv = KorvBytes(terminal.kind, frames);
      const std::size_t ncurses = NcursesBytes(terminal, frames);
      korvTotal += korv.bytes;
      ncursesTotal += ncurses;
      const double ratio = static_cast<double>(korv.bytes) / static_cast<double>(ncurses);
      worst = std::max(worst, ratio);
      bytesGoal = bytesGoal && ratio <= kBytesGoal;
      returnsGoal = returnsGoal && !korv.doubledReturn;
      std::printf("%-16s %-34s %6zu %8zu %8zu %6.3f%s\n", terminal.name, turn.name, frames.size(),
                  korv.bytes, ncurses, ratio, korv.doubledReturn ? "  CR CR LF" : "");
    }
    std::printf("%-16s %-34s %6s %8zu %8zu %6.3f\n", terminal.name, "all", "", korvTotal,
                ncursesTotal, static_cast<double>(korvTotal) / static_cast<double>(ncursesTotal));
  }
  std::printf("every turn at most %.1f of ncurses's bytes: %s (the most %.3f)\n", kBytesGoal,
              bytesGoal ? "met" : "MISSED", worst);
  std::printf("no CR CR LF: %s\n", returnsGoal ? "met" : "MISSED");
  return bytesGoal && returnsGoal ? 0 : 1;
}

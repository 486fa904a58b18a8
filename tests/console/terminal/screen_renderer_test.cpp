#include "console/terminal/screen_renderer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/display.hpp"
#include "console/character_set.hpp"
#include "console/terminal/vt_screen.hpp"
#include "support/terminal_kinds.hpp"

namespace korv::terminal {
namespace {

using korv::testing::VtCell;
using korv::testing::VtScreen;

constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                          0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                          0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

using korv::testing::LinuxConsole;
using korv::testing::Rxvt;
using korv::testing::TrueColour;
using korv::testing::WithoutColours;
using korv::testing::Xterm;

// The display row at the top of a window: the cursor stands on the display's
// cursor row.
int TopRowShown(const Display& display, const VtScreen& window) {
  return display.Cursor().row - window.CursorRow() + 1;
}

// A display, a renderer and an emulated terminal fed with what it renders.
struct Rig {
  explicit Rig(TerminalKind kind = Xterm(), int rows = 25, int columns = 80)
      : kind(kind), display(DisplayMode{static_cast<std::uint8_t>(columns), static_cast<std::uint8_t>(rows), true}),
        renderer(kind, rows, columns), screen(rows, columns) {}

  std::string Render() {
    std::string bytes;
    renderer.Render(display, display.TakeScrolls(), bytes);
    screen.Feed(bytes);
    return bytes;
  }
  void Write(int row, int column, std::string_view text, std::uint8_t attribute) {
    for (const char c : text) {
      display.StoreCell(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column++),
                        static_cast<std::uint8_t>(c), attribute);
    }
  }
  void Scroll(int top, int bottom, int count, std::uint8_t fill) {
    display.ScrollUp(static_cast<std::uint8_t>(top), static_cast<std::uint8_t>(bottom), 1,
                     static_cast<std::uint8_t>(display.Columns()), static_cast<std::uint8_t>(count), fill);
  }

  // The attribute the Linux console must hold for a wanted cell: without
  // colours, its own grey on black, blinking or not.
  int ConsoleAttribute(const Cell& cell) const {
    return kind.colour ? cell.attribute : (cell.attribute & 0x80) | kind.consoleColours;
  }

  // What the emulated terminal must show for a wanted cell.
  VtCell Expected(const Cell& cell) const {
    VtCell expected;
    expected.glyph = GlyphOf(cell.character);
    const int foreground = cell.attribute & 0x0F;
    const int background = (cell.attribute >> 4) & 0x07;
    expected.blink = (cell.attribute & 0x80) != 0;
    if (!kind.colour) {
      // The terminal's own colours.
    } else if (kind.trueColour) {
      expected.foreground = 0x1000000 | kRgb[foreground];
      expected.background = 0x1000000 | kRgb[background];
    } else if (kind.linuxConsole) {
      expected.foreground = kAnsiOfPc[foreground & 7];
      expected.bold = foreground >= 8;
      expected.background = kAnsiOfPc[background];
    } else {
      expected.foreground = kAnsiOfPc[foreground & 7] + (foreground >= 8 ? 8 : 0);
      expected.background = kAnsiOfPc[background];
    }
    return expected;
  }

  // Every cell of the emulated terminal as the display holds it; blanks need
  // only their background.
  void ExpectScreenMatches() {
    ASSERT_TRUE(screen.Faults().empty()) << screen.Faults().front();
    for (int row = 1; row <= display.Rows(); ++row) {
      for (int column = 1; column <= display.Columns(); ++column) {
        const Cell& cell = display.At(row, column);
        const VtCell& shown = screen.At(row, column);
        // The Linux console holds every cell in its very attribute, blanks
        // included: its cursor takes the cell's foreground.
        if (kind.linuxConsole) {
          ASSERT_EQ(screen.ConsoleAttribute(row, column), ConsoleAttribute(cell)) << row << "," << column;
        }
        const VtCell expected = Expected(cell);
        VtCell plain = shown;
        if (kind.drawsCursor && row == display.Cursor().row &&
            column == std::min<int>(display.Cursor().column, display.Columns())) {
          plain.underline = plain.reverse = false;  // the cursor, checked below
        }
        if (IsBlankGlyph(cell.character)) {
          ASSERT_TRUE(shown.glyph == U' ' || shown.glyph == 0xA0) << row << "," << column;
          ASSERT_EQ(shown.background, expected.background) << row << "," << column;
          ASSERT_FALSE(plain.underline || plain.reverse) << row << "," << column;
        } else {
          ASSERT_EQ(plain, expected) << row << "," << column;
        }
      }
    }
    const CursorState cursor = display.Cursor();
    if (kind.drawsCursor) {
      // The cursor is a cell: underlined, or in reverse video in insert mode.
      const int column = std::min<int>(cursor.column, display.Columns());
      const VtCell& shown = screen.At(cursor.row, column);
      const bool insert = cursor.shape.lastLine - cursor.shape.firstLine >= 2;
      EXPECT_EQ(shown.underline, !cursor.shape.hidden && !insert) << "the cursor's cell";
      EXPECT_EQ(shown.reverse, !cursor.shape.hidden && insert) << "the cursor's cell";
      if (!cursor.shape.hidden) {
        EXPECT_EQ(shown.foreground, Expected(display.At(cursor.row, column)).foreground) << "in the text's colour";
      }
      EXPECT_FALSE(screen.CursorVisible()) << "the terminal's own cursor stays hidden";
    }
    EXPECT_EQ(screen.CursorRow(), cursor.row);
    EXPECT_EQ(screen.CursorColumn(), std::min<int>(cursor.column, display.Columns()));
  }

  TerminalKind kind;
  Display display;
  ScreenRenderer renderer;
  VtScreen screen;
};

TEST(ScreenRenderer, RandomEditsAndScrollsEndAsTheWantedPictureOnEveryKindOfTerminal) {
  for (const TerminalKind kind : {Xterm(), TrueColour(), LinuxConsole(), Rxvt(), WithoutColours(Xterm()),
                                  WithoutColours(LinuxConsole()), WithoutColours(Rxvt())}) {
    Rig rig(kind);
    std::mt19937 random(7);
    const std::uint8_t attributes[] = {0x07, 0x0F, 0x0E, 0x1F, 0x86, 0x70, 0x4A};
    for (int round = 0; round < 300; ++round) {
      const int operation = static_cast<int>(random() % 10);
      const std::uint8_t attribute = attributes[random() % 7];
      if (operation < 6) {
        const int row = 1 + static_cast<int>(random() % 25);
        const int column = 1 + static_cast<int>(random() % 80);
        rig.display.StoreCell(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column),
                              static_cast<std::uint8_t>(random() % 256), attribute);
      } else if (operation < 8) {
        rig.Scroll(1, 24, 1 + static_cast<int>(random() % 3), attribute);
      } else if (operation == 8) {
        rig.display.ScrollUp(1, 24, 1, 80, 0, attribute);  // a clear is drawn, not scrolled
      } else {
        rig.display.SetCursorPosition(static_cast<std::uint8_t>(1 + random() % 24),
                                      static_cast<std::uint8_t>(1 + random() % 81));
        rig.display.SetCursorShape(CursorShape{static_cast<std::uint8_t>(random() % 2 ? 7 : 4), 7,
                                               random() % 3 == 0});
      }
      if (random() % 4 == 0) {
        rig.Render();
        rig.ExpectScreenMatches();
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }
}

TEST(ScreenRenderer, RandomEditsScrollsAndResizesEndAsTheWantedPictureInWindowsOfAnySize) {
  struct Size {
    int rows, columns;
  };
  const Size sizes[] = {{10, 80}, {3, 80}, {12, 50}, {30, 100}, {25, 120}, {40, 80}, {1, 80}};
  // (The emulated terminal fills erased cells with the colours set, as all
  // but screen do.)
  for (const TerminalKind kind : {Xterm(), TrueColour(), LinuxConsole()}) {
    Rig rig(kind);
    std::mt19937 random(11);
    const std::uint8_t attributes[] = {0x07, 0x0F, 0x0E, 0x1F, 0x86, 0x70};
    Size size = sizes[0];
    rig.renderer.SetWindowSize(size.rows, size.columns);
    VtScreen window(size.rows, size.columns);
    for (int round = 0; round < 400; ++round) {
      const int operation = static_cast<int>(random() % 12);
      const std::uint8_t attribute = attributes[random() % 6];
      if (operation < 6) {
        rig.display.StoreCell(static_cast<std::uint8_t>(1 + random() % 25),
                              static_cast<std::uint8_t>(1 + random() % 80),
                              static_cast<std::uint8_t>(32 + random() % 95), attribute);
      } else if (operation < 8) {
        rig.Scroll(1, 24, 1 + static_cast<int>(random() % 3), attribute);
      } else if (operation == 8) {
        rig.display.ScrollUp(1, 24, 1, 80, 0, attribute);
      } else if (operation == 9) {
        // A new window size: the terminal keeps what it showed, cut or
        // grown, as emulators do; the renderer draws it all again.
        size = sizes[random() % std::size(sizes)];
        rig.renderer.SetWindowSize(size.rows, size.columns);
        window = VtScreen(size.rows, size.columns);
        window.Feed("stale");
      } else {
        rig.display.SetCursorPosition(static_cast<std::uint8_t>(1 + random() % 25),
                                      static_cast<std::uint8_t>(1 + random() % 80));
      }
      if (random() % 3 != 0) continue;
      std::string bytes;
      rig.renderer.Render(rig.display, rig.display.TakeScrolls(), bytes);
      window.Feed(bytes);
      ASSERT_TRUE(window.Faults().empty()) << window.Faults().front();
      // The window shows the display's rows from top on, the cursor's among
      // them, and the one above it where there is room.
      const int cursorRow = rig.display.Cursor().row;
      const int top = TopRowShown(rig.display, window);
      if (size.rows >= 2 && cursorRow >= 2) {
        ASSERT_GE(window.CursorRow(), 2) << "the row above the cursor shows";
      }
      ASSERT_GE(top, 1);
      for (int row = 1; row <= size.rows; ++row) {
        for (int column = 1; column <= size.columns; ++column) {
          const VtCell& shown = window.At(row, column);
          if (top + row - 1 > 25 || column > 80) {
            // The terminal's own colours; on the Linux console its default.
            ASSERT_EQ(shown.glyph, U' ') << "outside, " << row << "," << column << " round " << round;
            if (kind.linuxConsole) {
              ASSERT_EQ(window.ConsoleAttribute(row, column), kind.consoleColours) << "outside, " << row << "," << column << " round " << round;
            } else {
              ASSERT_EQ(shown.background, -1) << "outside, " << row << "," << column << " round " << round << " " << ::testing::PrintToString(bytes) << " window " << size.rows << "x" << size.columns;
            }
            continue;
          }
          const Cell& cell = rig.display.At(top + row - 1, column);
          const VtCell expected = rig.Expected(cell);
          if (kind.linuxConsole) {
            ASSERT_EQ(window.ConsoleAttribute(row, column), rig.ConsoleAttribute(cell)) << row << "," << column << " round " << round;
          }
          if (IsBlankGlyph(cell.character)) {
            ASSERT_EQ(shown.glyph, U' ') << row << "," << column << " round " << round;
            ASSERT_EQ(shown.background, expected.background) << row << "," << column << " round " << round;
          } else {
            ASSERT_EQ(shown, expected) << row << "," << column << " round " << round;
          }
        }
      }
    }
  }
}

// The text of a row that left the display, as the emulated terminal reads it.
std::string LostRowText(const std::vector<Cell>& cells, std::size_t row, int columns) {
  std::string text;
  for (int column = 0; column < columns; ++column) {
    text.push_back(static_cast<char>(cells[row * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column)].character));
  }
  return text;
}

TEST(ScreenRenderer, EveryRowThatScrollsOffTheTopReachesTheScrollbackInOrder) {
  // Lines written and scrolled off the text area, several between two
  // frames, some frames with the function-key line shown: the terminal's
  // scrollback ends up with every row that left, in order, and the screen
  // with the display.
  for (const TerminalKind kind : {Xterm(), TrueColour(), Rxvt(), WithoutColours(Xterm())}) {
    for (const bool lineFeedReturns : {true, false}) {
      Rig rig(kind);
      rig.renderer.SetLineFeedReturns(lineFeedReturns);
      rig.screen.SetLineFeedReturns(lineFeedReturns);
      rig.Render();  // the first frame clears the terminal
      std::mt19937 random(5);
      std::vector<std::string> left;
      int line = 0;
      for (int round = 0; round < 120; ++round) {
        const int lines = static_cast<int>(random() % 30);
        for (int i = 0; i < lines; ++i) {
          rig.Scroll(1, 24, 1, 0x0E);
          rig.Write(24, 1, "line " + std::to_string(++line) + std::string(random() % 60, '.'), 0x0E);
        }
        rig.Write(25, 1, random() % 4 == 0 ? "1       2" : "          ", 0x07);
        rig.display.SetCursorPosition(24, static_cast<std::uint8_t>(1 + random() % 80));
        const Display::ScrollLog log = rig.display.TakeScrolls();
        for (const ScrollRecord& scroll : log.scrolls) {
          for (int row = 0; row < scroll.count; ++row) left.push_back(LostRowText(scroll.lostRows, static_cast<std::size_t>(row), 80));
        }
        std::string bytes;
        rig.renderer.Render(rig.display, log, bytes);
        rig.screen.Feed(bytes);
        rig.ExpectScreenMatches();
        if (::testing::Test::HasFatalFailure()) return;
      }
      ASSERT_EQ(rig.screen.History(), left);
    }
  }
}

TEST(ScreenRenderer, EveryCharacterCodeIsDrawnAsItsGlyphAndNoControlByteIsSentRaw) {
  Rig rig;
  for (int code = 0; code < 256; ++code) {
    rig.display.StoreCell(static_cast<std::uint8_t>(1 + code / 80), static_cast<std::uint8_t>(1 + code % 80),
                          static_cast<std::uint8_t>(code), 0x07);
  }
  const std::string bytes = rig.Render();
  rig.ExpectScreenMatches();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    EXPECT_TRUE(byte >= 0x20 || byte == 0x1B || byte == '\r' || byte == '\n' || byte == '\b') << "byte " << int(byte) << " at " << i;
  }
}

TEST(ScreenRenderer, WithoutUtf8TheGlyphsOutsideAsciiAreQuestionMarks) {
  Rig rig(TerminalKind{false, false, false, true});
  rig.Write(1, 1, "A\x03\xC4 \xFF" "B", 0x07);
  const std::string bytes = rig.Render();
  EXPECT_EQ(rig.screen.RowText(1).substr(0, 6), "A?? \x20" "B");
  for (const char c : bytes) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
}

TEST(ScreenRenderer, AGlyphOutsideAsciiIsFollowedByAFreshCursorPositionBeforeTheNextCell) {
  Rig rig;
  rig.Render();
  rig.Write(3, 10, "\x03\x03x", 0x07);
  const std::string bytes = rig.Render();
  // The heart, then the column found again, the second heart, again, then x.
  EXPECT_NE(bytes.find("\xE2\x99\xA5\x1B[11G\xE2\x99\xA5\x1B[12Gx"), std::string::npos) << bytes;
}

TEST(ScreenRenderer, NothingChangedWritesNothing) {
  Rig rig;
  rig.Write(5, 1, "How many matches, pile 1 should have?", 0x0F);
  rig.Render();
  EXPECT_EQ(rig.Render(), "");
}

TEST(ScreenRenderer, ALineOfOneColourSetsTheColourOnce) {
  Rig rig;
  rig.Render();
  rig.Write(2, 1, std::string(80, 'x'), 0x0E);
  const std::string bytes = rig.Render();
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'm'), 1) << bytes;
}

// The text area full of move lines, the cursor at the end of its last row,
// then its first line end (drawn with the next frame).
void FullTextArea(Rig& rig) {
  for (int row = 1; row <= 24; ++row) rig.Write(row, 1, "Row " + std::to_string(row) + std::string(60, '.'), 0x0E);
  rig.Write(25, 1, "1       2       3", 0x0E);
  rig.display.SetCursorPosition(24, 65);
  rig.Render();
  rig.Scroll(1, 24, 1, 0x0E);
  rig.display.SetCursorPosition(24, 1);
}

TEST(ScreenRenderer, ALineEndAtTheBottomOfTheTextAreaIsAScrollNotARepaint) {
  Rig rig;
  FullTextArea(rig);
  rig.Render();
  rig.ExpectScreenMatches();
  EXPECT_EQ(rig.screen.Scrolls(), 1);
  EXPECT_EQ(rig.screen.RowText(25).substr(0, 17), "1       2       3");
  // A second line end needs no new scroll region (its bytes, and those of
  // the first, are frames of the table below).
  rig.Scroll(1, 24, 1, 0x0E);
  rig.Render();
  rig.ExpectScreenMatches();
  EXPECT_EQ(rig.screen.Scrolls(), 2);
}

TEST(ScreenRenderer, ALineEndOnTheBottomRowIsOneLineFeedAndNeverACarriageReturnMore) {
  // Where the tty turns a line feed into CR LF, a CR before it would reach
  // the terminal as CR CR LF.
  for (const bool lineFeedReturns : {true, false}) {
    Rig rig;
    rig.renderer.SetLineFeedReturns(lineFeedReturns);
    rig.screen.SetLineFeedReturns(lineFeedReturns);
    for (int row = 1; row <= 24; ++row) rig.Write(row, 1, "? 1", 0x0F);
    rig.display.SetCursorPosition(24, 4);
    rig.Render();
    rig.Scroll(1, 24, 1, 0x0F);
    rig.display.SetCursorPosition(24, 1);
    rig.Render();
    rig.Write(24, 1, "? 5", 0x0F);
    rig.display.SetCursorPosition(24, 4);
    EXPECT_EQ(rig.Render(), "? 5");
    rig.Scroll(1, 24, 1, 0x0F);
    rig.display.SetCursorPosition(24, 1);
    EXPECT_EQ(rig.Render(), lineFeedReturns ? "\n" : "\r\n");
    rig.ExpectScreenMatches();
  }
}

TEST(ScreenRenderer, ScreenWithoutBackgroundEraseDrawsTheNewRowOfAScroll) {
  Rig rig(TerminalKind{true, false, false, false});
  for (int row = 1; row <= 24; ++row) rig.Write(row, 1, "text", 0x1E);
  rig.Render();
  rig.Scroll(1, 24, 1, 0x1E);
  rig.Render();
  rig.ExpectScreenMatches();
  EXPECT_EQ(rig.screen.At(24, 40).background, kAnsiOfPc[1]);
}

// What a turn's dialogue does to the cells, key by key, and what it costs:
// these frames exactly (the bytes and the cells changed are recorded too).
TEST(ScreenRenderer, ATypicalTurnIsDrawnInExactlyTheseFrames) {
  Rig rig;
  rig.Render();
  int changed = 0;
  std::size_t written = 0;
  std::vector<std::string> frames;
  const auto render = [&] {
    const Display snapshot = rig.display;
    frames.push_back(rig.Render());
    written += frames.back().size();
    return snapshot;
  };
  Display last = rig.display;
  const auto step = [&] {
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const Cell& before = last.At(row, column);
        const Cell& after = rig.display.At(row, column);
        // A blank that only changes its (invisible) foreground changes nothing.
        const bool blanks = IsBlankGlyph(before.character) && IsBlankGlyph(after.character);
        if (blanks ? (before.attribute & 0x70) != (after.attribute & 0x70) : !(before == after)) ++changed;
      }
    }
    last = render();
  };
  int row = 1;
  const auto type = [&](int& column, std::string_view text, std::uint8_t attribute) {
    for (const char c : text) {
      rig.Write(row, column++, std::string(1, c), attribute);
      rig.display.SetCursorPosition(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column));
      rig.display.SetCursorShape(CursorShape{7, 7, false});
      step();
    }
  };
  const auto line = [&](std::string_view prompt, std::string_view answer) {
    int column = 1;
    rig.Write(row, column, prompt, 0x0F);
    column += static_cast<int>(prompt.size());
    type(column, answer, 0x0F);
    rig.display.SetCursorShape(CursorShape{7, 7, true});
    ++row;
  };
  // The screen of the turn before: 20 rows of move lines.
  for (int r = 1; r <= 20; ++r) rig.Write(r, 1, "From pile  2  remove  3  matches. ----I'm winning.....", 0x0E);
  step();
  changed = 0;
  written = 0;
  frames.clear();
  rig.display.ScrollUp(1, 24, 1, 80, 0, 0x0F);
  rig.display.SetCursorPosition(1, 1);
  line("Piles: ? ", "3\r");
  line("How many matches, pile 1 should have?", "");
  line("? ", "3\r");
  line("How many matches, pile 2 should have?", "");
  line("? ", "4\r");
  line("How many matches, pile 3 should have?", "");
  line("? ", "5\r");
  rig.display.ScrollUp(1, 24, 1, 80, 0, 0x0E);
  row = 1;
  line("From pile  1  remove  2  matches. ----I'm winning.....", "");
  row += 2;
  line("Press 1 to stop? ", "1\r");
  step();
  rig.ExpectScreenMatches();
  RecordProperty("bytes", static_cast<int>(written));
  RecordProperty("cells", changed);
  // The first frame blanks the rows of the turn before with one erase below
  // the text; a typed carriage return is a cell of its own, the note glyph.
  const std::vector<std::string> expected = {
      "\x1b[97mPiles: ? 3 \x1b[J\b\x1b[3 q",
      "\xE2\x99\xAA\x1b[12G",
      "\r\nHow many matches, pile 1 should have?\r\n? 3",
      "\xE2\x99\xAA\x1b[5G",
      "\r\nHow many matches, pile 2 should have?\r\n? 4",
      "\xE2\x99\xAA\x1b[5G",
      "\r\nHow many matches, pile 3 should have?\r\n? 5",
      "\xE2\x99\xAA\x1b[5G",
      // The stale rows below the last text go with one erase.
      "\x1b[?25l\x1b[HFrom pile  1  remove  2  matches. ----I'm winning.....\r\n\x1b[K\n    \r\n"
      "Press 1 to stop? 1\x1b[J\x1b[?25h",
      "\xE2\x99\xAA\x1b[20G",
      "\x1b[?25l",
  };
  EXPECT_EQ(frames, expected) << written << " bytes for " << changed << " cells";
}

TEST(ScreenRenderer, ColoursAreThePcColoursInTheTerminalsForm) {
  struct Case {
    TerminalKind kind;
    std::uint8_t attribute;
    std::string sgr;
  };
  const Case cases[] = {
      {Xterm(), 0x06, "\x1b[0;33;40m"},        // brown is ANSI yellow, black stays black
      {Xterm(), 0x0E, "\x1b[0;93;40m"},        // yellow is bright yellow
      {Xterm(), 0x1F, "\x1b[0;97;44m"},        // bright white on blue
      {Xterm(), 0x8C, "\x1b[0;5;91;40m"},      // blinking light red
      // the Linux console erases in normal intensity: a bright blank is
      // erased in the default colours, which the bright ones then become
      {LinuxConsole(), 0x0E, "\x1b[0;1;33;40m\x1b[8]"},
      {LinuxConsole(), 0x06, "\x1b[0;33;40m"},
      {TrueColour(), 0x06, "\x1b[0m\x1b[38;2;170;85;0;48;2;0;0;0m"},
      {TrueColour(), 0x7F, "\x1b[0m\x1b[38;2;255;255;255;48;2;170;170;170m"},
      // Without colours only the blink is left.
      {WithoutColours(Xterm()), 0x1E, "\x1b[0m"},
      {WithoutColours(Xterm()), 0x8C, "\x1b[0;5m"},
      {WithoutColours(LinuxConsole()), 0x0E, "\x1b[0m"},
      {WithoutColours(TrueColour()), 0x7F, "\x1b[0m"},
  };
  for (const Case& c : cases) {
    // A screen cleared in the colour is cleared in the colour's whole form.
    Rig rig(c.kind);
    rig.display.ScrollUp(1, 25, 1, 80, 0, c.attribute);
    rig.Write(1, 1, "x", c.attribute);
    const std::string bytes = rig.Render();
    EXPECT_NE(bytes.find(c.sgr + "\x1b[2Jx"), std::string::npos) << int(c.attribute) << ": " << bytes;
    rig.ExpectScreenMatches();
  }
}

// The parameters of every "CSI ... m" in the bytes.
std::vector<int> SgrParameters(const std::string& bytes) {
  std::vector<int> parameters;
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1)) {
    const std::size_t end = bytes.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || bytes[end] != 'm') continue;
    const std::string list = bytes.substr(at + 2, end - at - 2);
    std::size_t from = 0;
    while (from <= list.size()) {
      const std::size_t semicolon = std::min(list.find(';', from), list.size());
      parameters.push_back(semicolon == from ? 0 : std::stoi(list.substr(from, semicolon - from)));
      from = semicolon + 1;
    }
  }
  return parameters;
}

TEST(ScreenRenderer, WithoutColoursNoColourIsEverSent) {
  // Every attribute, the screen cleared and scrolled in each, on every kind
  // of terminal: only resets, blink and the marks of a drawn cursor go out.
  for (const TerminalKind kind : {Xterm(), TrueColour(), LinuxConsole(), Rxvt()}) {
    Rig rig(WithoutColours(kind));
    std::string bytes;
    for (int attribute = 0; attribute < 256; ++attribute) {
      const auto pc = static_cast<std::uint8_t>(attribute);
      if (attribute % 16 == 0) rig.display.ScrollUp(1, 24, 1, 80, 0, pc);
      rig.Write(1 + attribute % 24, 1 + attribute % 70, "text", pc);
      if (attribute % 5 == 0) rig.Scroll(1, 24, 1, pc);
      rig.display.SetCursorShape(CursorShape{static_cast<std::uint8_t>(attribute % 2 ? 7 : 4), 7, false});
      bytes += rig.Render();
    }
    bytes += rig.renderer.RestoreBytes();
    for (const int parameter : SgrParameters(bytes)) {
      EXPECT_TRUE(parameter == 0 || parameter == 4 || parameter == 5 || parameter == 7 ||
                  parameter == 24 || parameter == 27)
          << "SGR " << parameter;
    }
    rig.ExpectScreenMatches();
  }
}

TEST(ScreenRenderer, TwentyFourBitColoursNeverFollowAResetInOneSequence) {
  // mlterm drops "CSI 0 ; 38 ; 2 ; ... m" whole, and shows a white screen.
  Rig rig(TrueColour());
  const std::uint8_t attributes[] = {0x0F, 0x8E, 0x0E, 0x1F, 0x0F, 0x07};
  std::string bytes;
  for (const std::uint8_t attribute : attributes) {
    rig.Write(3, 1, "text", attribute);
    bytes += rig.Render();
  }
  rig.ExpectScreenMatches();
  EXPECT_EQ(bytes.find("\x1b[0;38"), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("\x1b[0;5;38"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("\x1b[0;5m\x1b[38;2;255;255;85;48;2;0;0;0m"), std::string::npos) << bytes;
}

TEST(ScreenRenderer, AChangeOfForegroundAloneSendsOnlyTheForeground) {
  Rig rig;
  rig.Write(1, 1, "a", 0x0F);
  rig.Write(1, 2, "b", 0x0E);
  const std::string bytes = rig.Render();
  EXPECT_NE(bytes.find("a\x1b[93mb"), std::string::npos) << bytes;
}

TEST(ScreenRenderer, CursorShapesFollowTheEditorsModes) {
  struct Case {
    TerminalKind kind;
    CursorShape shape;
    std::string bytes;
  };
  const Case cases[] = {
      {Xterm(), CursorShape{7, 7, false}, "\x1b[3 q"},   // overwrite: underline
      {Xterm(), CursorShape{4, 7, false}, "\x1b[1 q"},   // insert: the block is the closest
      {LinuxConsole(), CursorShape{7, 7, false}, "\x1b[?2c"},
      {LinuxConsole(), CursorShape{4, 7, false}, "\x1b[?4c"},
  };
  for (const Case& c : cases) {
    Rig rig(c.kind);
    rig.Render();
    rig.display.SetCursorShape(c.shape);
    const std::string bytes = rig.Render();
    EXPECT_NE(bytes.find(c.bytes), std::string::npos) << bytes;
    EXPECT_TRUE(rig.screen.CursorVisible());
  }
}

TEST(ScreenRenderer, TheCursorIsHiddenOnlyWhileAFrameMovesItAndStaysHiddenWhenAsked) {
  Rig rig;
  rig.display.SetCursorShape(CursorShape{7, 7, true});
  const std::string bytes = rig.Render();
  EXPECT_EQ(bytes.rfind("\x1b[?25l", 0), 0u) << "hidden before the first screen is drawn";
  EXPECT_FALSE(rig.screen.CursorVisible());
  rig.display.SetCursorShape(CursorShape{7, 7, false});
  rig.Write(1, 1, "x", 0x07);
  rig.display.SetCursorPosition(5, 1);
  const std::string shown = rig.Render();
  EXPECT_TRUE(rig.screen.CursorVisible());
  EXPECT_LT(shown.find('x'), shown.find("\x1b[?25h"));
  // Text written where the cursor stands needs no hiding.
  rig.Write(5, 1, "12", 0x07);
  rig.display.SetCursorPosition(5, 3);
  EXPECT_EQ(rig.Render(), "12");
  // A frame that jumps about hides the cursor first and shows it at the end.
  rig.Write(1, 40, "y", 0x07);
  const std::string jumped = rig.Render();
  EXPECT_EQ(jumped, "\x1b[?25l\x1b[1;40Hy\x1b[5;3H\x1b[?25h");
  rig.ExpectScreenMatches();
}

// The first question of a turn, with the cursor after it.
void Prompt(Rig& rig) {
  rig.display.ScrollUp(1, 25, 1, 80, 0, 0x0F);
  rig.Write(1, 1, "Piles: ? ", 0x0F);
  rig.display.SetCursorPosition(1, 10);
  rig.display.SetCursorShape(CursorShape{7, 7, false});
}

// Twenty piles asked for and twelve answered: the questions and answers have
// filled the text area and scroll it, the prompt for pile 13 on its last row.
void FullOfQuestions(Rig& rig) {
  Prompt(rig);
  const auto padded = [](std::string text) { return text + std::string(40 - text.size(), ' '); };
  for (int row = 1; row <= 24; ++row) {
    rig.Write(row, 1,
              padded(row % 2 == 1 ? "? 1" : "How many matches, pile " + std::to_string((row + 2) / 2) + " should have?"),
              0x0F);
  }
  rig.Render();
  rig.Scroll(1, 24, 1, 0x0F);
  rig.Write(24, 1, "? ", 0x0F);
  rig.display.SetCursorPosition(24, 3);
}

// The bytes of typical frames, exactly: each is the shortest this renderer
// knows, and a change that makes one dearer shows here.
TEST(ScreenRenderer, TypicalFramesCostExactlyTheseBytes) {
  struct Frame {
    const char* name;
    void (*before)(Rig&);  // what the terminal shows already
    void (*change)(Rig&);  // the next frame
    bool lineFeedReturns;
    std::string bytes;
  };
  const Frame frames[] = {
      {"a digit typed at a prompt", &Prompt,
       [](Rig& rig) {
         rig.Write(1, 10, "3", 0x0F);
         rig.display.SetCursorPosition(1, 11);
       },
       false, "3"},
      {"a digit rubbed out", +[](Rig& rig) {
         Prompt(rig);
         rig.Write(1, 10, "3", 0x0F);
         rig.display.SetCursorPosition(1, 11);
       },
       [](Rig& rig) {
         rig.Write(1, 10, " ", 0x0F);
         rig.display.SetCursorPosition(1, 10);
       },
       false, "\b \b"},
      {"the next question below, the line feed alone where the tty returns", &Prompt,
       [](Rig& rig) {
         rig.Write(1, 10, "3", 0x0F);
         rig.Write(2, 1, "How", 0x0F);
         rig.display.SetCursorPosition(2, 4);
       },
       true, "3\nHow"},
      {"and with the carriage return where it does not", &Prompt,
       [](Rig& rig) {
         rig.Write(1, 10, "3", 0x0F);
         rig.Write(2, 1, "How", 0x0F);
         rig.display.SetCursorPosition(2, 4);
       },
       false, "3\r\nHow"},
      {"blanks between two changes are written, not jumped", +[](Rig& rig) {
         Prompt(rig);
         rig.Write(3, 1, "a   b", 0x0F);
         rig.display.SetCursorPosition(3, 1);
       },
       [](Rig& rig) {
         rig.Write(3, 1, "c   d", 0x0F);
         rig.display.SetCursorPosition(3, 6);
       },
       false, "c   d"},
      {"four unchanged cells are jumped", +[](Rig& rig) {
         Prompt(rig);
         rig.Write(3, 1, "a    b", 0x0F);
         rig.display.SetCursorPosition(3, 1);
       },
       [](Rig& rig) {
         rig.Write(3, 1, "c    d", 0x0F);
         rig.display.SetCursorPosition(3, 7);
       },
       false, "c\x1b[4Cd"},
      {"a long rest of a row blanked by one erase", +[](Rig& rig) {
         Prompt(rig);
         rig.Write(3, 1, "Redo from start", 0x0F);
         rig.display.SetCursorPosition(3, 1);
       },
       [](Rig& rig) { rig.Write(3, 1, std::string(15, ' '), 0x0F); },
       false, "\x1b[K"},
      {"a short one written as blanks", +[](Rig& rig) {
         Prompt(rig);
         rig.Write(3, 1, "abcd", 0x0F);
         rig.display.SetCursorPosition(3, 1);
       },
       [](Rig& rig) { rig.Write(3, 1, "    ", 0x0F); },
       false, "    \r"},
      {"a line end at the bottom of the text area", +[](Rig& rig) {
         Prompt(rig);
         for (int row = 1; row <= 24; ++row) rig.Write(row, 1, "? 1", 0x0F);
         rig.display.SetCursorPosition(24, 4);
       },
       [](Rig& rig) {
         rig.Scroll(1, 24, 1, 0x0F);
         rig.display.SetCursorPosition(24, 1);
       },
       false, "\x1b[?25l\x1b[1;24r\x1b[24H\n\x1b[?25h"},
      {"and the next one, the scroll region set already", &FullTextArea,
       [](Rig& rig) {
         rig.Scroll(1, 24, 1, 0x0E);
         rig.display.SetCursorPosition(24, 1);
       },
       false, "\n"},
      {"an answer at the foot of a full text area: the echo, then two line ends around the question",
       &FullOfQuestions,
       [](Rig& rig) {
         rig.Write(24, 3, "1", 0x0F);
         rig.display.SetCursorPosition(24, 4);
         rig.Render();
         rig.Scroll(1, 24, 1, 0x0F);
         rig.Write(24, 1, "How many matches, pile 14 should have?", 0x0F);
         rig.Scroll(1, 24, 1, 0x0F);
         rig.Write(24, 1, "? ", 0x0F);
         rig.display.SetCursorPosition(24, 3);
       },
       true, "\n\n\x1bMHow many matches, pile 14 should have?\n? "},
      {"a line of one colour sets the colour once", &Prompt,
       [](Rig& rig) { rig.Write(2, 1, std::string(80, 'x'), 0x0E); },
       false, "\r\n\x1b[93m" + std::string(80, 'x') + "\x1b[1;10H"},
  };
  for (const Frame& frame : frames) {
    Rig rig;
    rig.renderer.SetLineFeedReturns(frame.lineFeedReturns);
    rig.screen.SetLineFeedReturns(frame.lineFeedReturns);
    frame.before(rig);
    rig.Render();
    frame.change(rig);
    EXPECT_EQ(rig.Render(), frame.bytes) << frame.name;
    rig.ExpectScreenMatches();
  }
}

TEST(ScreenRenderer, BlanksTakeTheColoursSetWhereOnlyTheirBackgroundShows) {
  // Yellow text rubbed out with white blanks: on a terminal the blanks look
  // the same in yellow; on the Linux console the cursor takes a blank's
  // foreground, so they are white there.
  struct Case {
    TerminalKind kind;
    std::string bytes;
  };
  const Case cases[] = {{Xterm(), "    \r"}, {LinuxConsole(), "\x1b[1;37m    \r"}};
  for (const Case& c : cases) {
    Rig rig(c.kind);
    Prompt(rig);
    rig.Write(3, 1, "abcd", 0x0E);
    rig.display.SetCursorPosition(3, 1);
    rig.Render();
    rig.Write(3, 1, "    ", 0x0F);
    EXPECT_EQ(rig.Render(), c.bytes);
    rig.ExpectScreenMatches();
    // And a row erased in the same way.
    rig.Write(4, 1, std::string(40, 'x'), 0x0E);
    rig.display.SetCursorPosition(4, 41);
    rig.Render();
    rig.Write(4, 1, std::string(40, ' '), 0x0F);
    rig.display.SetCursorPosition(4, 1);
    const std::string erased = rig.Render();
    EXPECT_EQ(erased.find("\x1b[97m"), std::string::npos) << ::testing::PrintToString(erased);
    rig.ExpectScreenMatches();
  }
}

TEST(ScreenRenderer, TheFirstScreenIsClearedInItsBlackAndOnlyTheTextDrawn) {
  Rig rig;
  rig.display.ScrollUp(1, 25, 1, 80, 0, 0x0F);
  rig.Write(1, 1, "Piles: ? ", 0x0F);
  rig.display.SetCursorPosition(1, 10);
  EXPECT_EQ(rig.Render(), "\x1b[?25l\x1b[?1036s\x1b[?1036h\x1b[r\x1b[0;97;40m\x1b[2JPiles: ? \x1b[?25h");
  rig.ExpectScreenMatches();
  EXPECT_TRUE(rig.screen.MetaSendsEscape()) << "Alt sends Esc while korv runs";
  EXPECT_EQ(rig.screen.DeviceQuestions(), 0) << "nothing asked unless the answer is read";
}

TEST(ScreenRenderer, StartAsksForTheCursorStyleAndTheEndPutsBackWhatTheTerminalSaid) {
  struct Case {
    TerminalKind kind;
    std::optional<int> told;
    std::string shape;
  };
  const Case cases[] = {
      {Xterm(), std::nullopt, "DECSCUSR 0"},  // no answer: the terminal's default
      {Xterm(), 0, "DECSCUSR 0"},
      {Xterm(), 5, "DECSCUSR 5"},
      {LinuxConsole(), std::nullopt, "linux 0"},
  };
  for (const Case& c : cases) {
    Rig rig(c.kind);
    rig.renderer.AskCursorStyle();
    rig.display.SetCursorShape(CursorShape{4, 7, false});
    rig.Render();
    const std::vector<std::string> asked = rig.screen.Strings();
    if (c.kind.linuxConsole) {
      EXPECT_TRUE(asked.empty());
    } else {
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0], "DCS $q q");
      EXPECT_EQ(rig.screen.DeviceQuestions(), 1);
    }
    if (c.told) rig.renderer.SetTerminalCursorStyle(*c.told);
    rig.screen.Feed(rig.renderer.RestoreBytes());
    EXPECT_EQ(rig.screen.Shape(), c.shape);
    EXPECT_FALSE(rig.screen.MetaSendsEscape());
  }
}

TEST(ScreenRenderer, RestoreBytesGiveBackColoursRegionShapeAndCursorWhereItStands) {
  Rig rig;
  for (int row = 1; row <= 24; ++row) rig.Write(row, 1, "text", 0x0E);
  rig.Scroll(1, 24, 1, 0x0E);
  rig.display.SetCursorPosition(12, 7);
  rig.display.SetCursorShape(CursorShape{7, 7, true});
  rig.Render();
  rig.screen.Feed(rig.renderer.RestoreBytes());
  ASSERT_TRUE(rig.screen.Faults().empty()) << rig.screen.Faults().front();
  EXPECT_EQ(rig.screen.RegionTop(), 1);
  EXPECT_EQ(rig.screen.RegionBottom(), 25);
  EXPECT_EQ(rig.screen.CursorRow(), 12);
  EXPECT_EQ(rig.screen.CursorColumn(), 7);
  EXPECT_TRUE(rig.screen.CursorVisible());
  EXPECT_EQ(rig.screen.Shape(), "DECSCUSR 0");
  // The last screen stays above; from the cursor on, the terminal's own colours.
  EXPECT_EQ(rig.screen.At(11, 1).glyph, U't');
  EXPECT_EQ(rig.screen.At(11, 1).background, 0);
  EXPECT_EQ(rig.screen.At(12, 7).background, -1);
  EXPECT_EQ(rig.screen.At(13, 1).glyph, U' ');
  EXPECT_EQ(rig.screen.At(25, 80).background, -1);
}

TEST(ScreenRenderer, WhereTheTerminalsCursorIsNotSeenTheCursorIsACellAndTheTerminalsIsLeftAlone) {
  Rig rig(Rxvt());
  Prompt(rig);
  rig.Render();
  rig.ExpectScreenMatches();
  // A typed digit: the digit where the cursor was, the cursor on the next cell.
  rig.Write(1, 10, "3", 0x0F);
  rig.display.SetCursorPosition(1, 11);
  EXPECT_EQ(rig.Render(), "\x1b[24m3\x1b[4m \b");
  rig.ExpectScreenMatches();
  // Insert mode: a whole cell in reverse video.
  rig.display.SetCursorShape(CursorShape{4, 7, false});
  rig.Render();
  rig.ExpectScreenMatches();
  rig.display.SetCursorPosition(1, 1);
  rig.Render();
  rig.ExpectScreenMatches();
  EXPECT_FALSE(rig.screen.At(1, 11).reverse || rig.screen.At(1, 11).underline) << "the old place is clean";
  // Hidden, it is drawn nowhere.
  rig.display.SetCursorShape(CursorShape{7, 7, true});
  rig.Render();
  rig.ExpectScreenMatches();
  EXPECT_FALSE(rig.screen.At(1, 1).reverse);
  // The end shows the terminal's own cursor again, its colour never touched.
  rig.screen.Feed(rig.renderer.RestoreBytes());
  EXPECT_TRUE(rig.screen.CursorVisible());
  for (const std::string& string : rig.screen.Strings()) EXPECT_NE(string.rfind("OSC", 0), 0u) << string;
  EXPECT_EQ(rig.screen.Shape(), "default") << "nor its shape";
}

// A window smaller than the display: what it shows, row for row, is the
// display's rows from the renderer's top row on.
void ExpectWindowShowsDisplay(const Rig& rig, const VtScreen& window, int rows, int columns) {
  ASSERT_TRUE(window.Faults().empty()) << window.Faults().front();
  const int top = TopRowShown(rig.display, window);
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const Cell& cell = rig.display.At(top + row - 1, column);
      const char32_t glyph = IsBlankGlyph(cell.character) ? U' ' : GlyphOf(cell.character);
      ASSERT_EQ(window.At(row, column).glyph, glyph) << "window row " << row << ", column " << column;
    }
  }
}

TEST(ScreenRenderer, ASmallerWindowShowsTheRowsOfTheCursorAndTheQuestionAbove) {
  Rig rig;
  VtScreen window(10, 60);
  rig.renderer.SetWindowSize(10, 60);
  const auto render = [&] {
    std::string bytes;
    rig.renderer.Render(rig.display, rig.display.TakeScrolls(), bytes);
    window.Feed(bytes);
    return bytes;
  };
  rig.display.ScrollUp(1, 25, 1, 80, 0, 0x0F);
  rig.display.SetCursorShape(CursorShape{7, 7, false});
  // Questions and answers down the screen, as the turn asks them.
  for (int pile = 1; pile <= 11; ++pile) {
    const int question = 2 * pile - 1;
    rig.Write(question, 1, "How many matches, pile " + std::to_string(pile) + " should have?", 0x0F);
    rig.Write(question + 1, 1, "? ", 0x0F);
    rig.display.SetCursorPosition(static_cast<std::uint8_t>(question + 1), 3);
    render();
    ExpectWindowShowsDisplay(rig, window, 10, 60);
    EXPECT_EQ(window.RowText(window.CursorRow()).substr(0, 2), "? ") << "pile " << pile;
    ASSERT_GE(window.CursorRow(), 2);
    EXPECT_EQ(window.RowText(window.CursorRow() - 1).substr(0, 23), "How many matches, pile ") << "pile " << pile;
    // The typed answer shows where it is typed.
    rig.Write(question + 1, 3, "7", 0x0F);
    rig.display.SetCursorPosition(static_cast<std::uint8_t>(question + 1), 4);
    EXPECT_EQ(render(), "7") << "pile " << pile;
  }
  // Each new row scrolled the window by a line feed rather than a repaint.
  EXPECT_GE(window.Scrolls(), 10);
  // A new turn starts at the top, and the window goes with it.
  rig.display.ScrollUp(1, 24, 1, 80, 0, 0x0F);
  rig.Write(1, 1, "Piles: ? ", 0x0F);
  rig.display.SetCursorPosition(1, 10);
  render();
  ExpectWindowShowsDisplay(rig, window, 10, 60);
  EXPECT_EQ(window.CursorRow(), 1);
  EXPECT_EQ(window.CursorColumn(), 10);
}

TEST(ScreenRenderer, AWindowThatGrowsBackShowsTheWholeScreenAndALargerOneTheRestInItsOwnColours) {
  Rig rig;
  for (int row = 1; row <= 25; ++row) rig.Write(row, 1, "row " + std::to_string(row), 0x1F);
  rig.display.SetCursorPosition(25, 6);
  rig.renderer.SetWindowSize(12, 80);
  std::string small;
  rig.renderer.Render(rig.display, rig.display.TakeScrolls(), small);
  VtScreen smallWindow(12, 80);
  smallWindow.Feed(small);
  EXPECT_EQ(smallWindow.RowText(1).substr(0, 6), "row 14");
  EXPECT_EQ(smallWindow.CursorRow(), 12);
  // Back to the display's size: all of it.
  rig.renderer.SetWindowSize(25, 80);
  rig.Render();
  rig.ExpectScreenMatches();
  // Larger: the display at the top left, the rest blank in the default colours.
  VtScreen large(30, 100);
  large.Feed("\x1b[44mstale text everywhere");
  for (int row = 2; row <= 30; ++row) large.Feed("\x1b[" + std::to_string(row) + "Hstale");
  rig.renderer.SetWindowSize(30, 100);
  std::string bytes;
  rig.renderer.Render(rig.display, rig.display.TakeScrolls(), bytes);
  rig.Write(3, 1, "changed", 0x4E);
  rig.renderer.Render(rig.display, rig.display.TakeScrolls(), bytes);
  large.Feed(bytes);
  ASSERT_TRUE(large.Faults().empty()) << large.Faults().front();
  for (int row = 1; row <= 30; ++row) {
    for (int column = 1; column <= 100; ++column) {
      const VtCell& cell = large.At(row, column);
      if (row <= 25 && column <= 80) {
        const Cell& wanted = rig.display.At(row, column);
        const char32_t glyph = IsBlankGlyph(wanted.character) ? U' ' : GlyphOf(wanted.character);
        ASSERT_EQ(cell.glyph, glyph) << row << "," << column;
        ASSERT_EQ(cell.background, kAnsiOfPc[(wanted.attribute >> 4) & 7]) << row << "," << column;
      } else {
        ASSERT_EQ(cell.glyph, U' ') << row << "," << column;
        ASSERT_EQ(cell.background, -1) << row << "," << column;
      }
    }
  }
  EXPECT_EQ(large.CursorRow(), 25);
  EXPECT_EQ(large.CursorColumn(), 6);
}

}  // namespace
}  // namespace korv::terminal

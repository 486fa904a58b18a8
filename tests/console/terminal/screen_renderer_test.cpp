#include "console/terminal/screen_renderer.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console/display.hpp"
#include "console/terminal/cp437.hpp"
#include "console/terminal/vt_screen.hpp"

namespace korv::terminal {
namespace {

using korv::testing::VtCell;
using korv::testing::VtScreen;

constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                          0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                          0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

TerminalKind Xterm() { return TerminalKind{true, false, false, true}; }
TerminalKind TrueColour() { return TerminalKind{true, true, false, true}; }
TerminalKind LinuxConsole() { return TerminalKind{true, false, true, true}; }

// A display, a renderer and an emulated terminal fed with what it renders.
struct Rig {
  explicit Rig(TerminalKind kind = Xterm(), int rows = 25, int columns = 80)
      : kind(kind), display(DisplayMode{static_cast<std::uint8_t>(columns), static_cast<std::uint8_t>(rows), true}),
        renderer(kind, rows, columns), screen(rows, columns) {}

  std::string Render() {
    std::string bytes;
    renderer.Render(display, display.ReadCursor(), bytes);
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
    renderer.NoteScroll(top, bottom, count, fill);
    display.ScrollUp(static_cast<std::uint8_t>(top), static_cast<std::uint8_t>(bottom), 1,
                     static_cast<std::uint8_t>(display.Columns()), static_cast<std::uint8_t>(count), fill);
  }

  // What the emulated terminal must show for a wanted cell.
  VtCell Expected(const Cell& cell) const {
    VtCell expected;
    expected.glyph = GlyphOf(cell.character);
    const int foreground = cell.attribute & 0x0F;
    const int background = (cell.attribute >> 4) & 0x07;
    expected.blink = (cell.attribute & 0x80) != 0;
    if (kind.trueColour) {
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
        const VtCell expected = Expected(cell);
        if (IsBlankGlyph(cell.character)) {
          ASSERT_TRUE(shown.glyph == U' ' || shown.glyph == 0xA0) << row << "," << column;
          ASSERT_EQ(shown.background, expected.background) << row << "," << column;
        } else {
          ASSERT_EQ(shown, expected) << row << "," << column;
        }
      }
    }
    const CursorState cursor = display.ReadCursor();
    EXPECT_EQ(screen.CursorRow(), cursor.row);
    EXPECT_EQ(screen.CursorColumn(), std::min<int>(cursor.column, display.Columns()));
  }

  TerminalKind kind;
  MemoryDisplay display;
  ScreenRenderer renderer;
  VtScreen screen;
};

TEST(ScreenRenderer, RandomEditsAndScrollsEndAsTheWantedPictureOnEveryKindOfTerminal) {
  for (const TerminalKind kind : {Xterm(), TrueColour(), LinuxConsole()}) {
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
    EXPECT_TRUE(byte >= 0x20 || byte == 0x1B || byte == '\r' || byte == '\n') << "byte " << int(byte) << " at " << i;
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
  EXPECT_LE(bytes.size(), 80u + 30u);
}

TEST(ScreenRenderer, ALineEndAtTheBottomOfTheTextAreaIsAScrollNotARepaint) {
  Rig rig;
  for (int row = 1; row <= 24; ++row) rig.Write(row, 1, "Row " + std::to_string(row) + std::string(60, '.'), 0x0E);
  rig.Write(25, 1, "1       2       3", 0x0E);
  rig.display.SetCursorPosition(24, 65);
  rig.Render();
  rig.Scroll(1, 24, 1, 0x0E);
  rig.display.SetCursorPosition(24, 1);
  const std::string bytes = rig.Render();
  rig.ExpectScreenMatches();
  EXPECT_EQ(rig.screen.Scrolls(), 1);
  EXPECT_EQ(rig.screen.RowText(25).substr(0, 17), "1       2       3");
  EXPECT_LE(bytes.size(), 30u) << bytes;
  // A second line end needs no new scroll region.
  rig.Scroll(1, 24, 1, 0x0E);
  const std::string again = rig.Render();
  rig.ExpectScreenMatches();
  EXPECT_LE(again.size(), 14u) << again;  // the cursor hidden and shown, one line feed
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

// What a turn's dialogue does to the cells, key by key, and what it costs.
TEST(ScreenRenderer, ATypicalTurnCostsAtMostTwiceTheCharactersItChanges) {
  Rig rig;
  rig.Render();
  int changed = 0;
  std::size_t written = 0;
  const auto render = [&] {
    const MemoryDisplay snapshot = rig.display;
    written += rig.Render().size();
    return snapshot;
  };
  MemoryDisplay last = rig.display;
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
  EXPECT_LE(written, 2u * static_cast<std::size_t>(changed)) << written << " bytes for " << changed << " cells";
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
      {LinuxConsole(), 0x0E, "\x1b[0;1;33;40m"},
      {TrueColour(), 0x06, "\x1b[0;38;2;170;85;0;48;2;0;0;0m"},
      {TrueColour(), 0x7F, "\x1b[0;38;2;255;255;255;48;2;170;170;170m"},
  };
  for (const Case& c : cases) {
    Rig rig(c.kind);
    rig.Write(1, 1, "x", c.attribute);
    const std::string bytes = rig.Render();
    EXPECT_NE(bytes.find(c.sgr + "x"), std::string::npos) << int(c.attribute) << ": " << bytes;
  }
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

TEST(ScreenRenderer, TheCursorIsHiddenWhileDrawingAndStaysHiddenWhenAsked) {
  Rig rig;
  rig.display.SetCursorShape(CursorShape{7, 7, true});
  const std::string bytes = rig.Render();
  EXPECT_EQ(bytes.rfind("\x1b[?25l", 0), 0u) << "hidden before anything is drawn";
  EXPECT_FALSE(rig.screen.CursorVisible());
  rig.display.SetCursorShape(CursorShape{7, 7, false});
  rig.Write(1, 1, "x", 0x07);
  const std::string shown = rig.Render();
  EXPECT_TRUE(rig.screen.CursorVisible());
  EXPECT_LT(shown.find('x'), shown.find("\x1b[?25h"));
}

TEST(ScreenRenderer, RestoreBytesGiveBackColoursRegionShapeAndCursorWhereItStands) {
  Rig rig;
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
}

TEST(ScreenRenderer, ASmallerWindowGetsTheWholePictureAgainCutToWhatFits) {
  Rig rig;
  for (int row = 1; row <= 25; ++row) rig.Write(row, 1, "row " + std::to_string(row), 0x0F);
  rig.display.SetCursorPosition(25, 1);
  rig.Render();
  rig.renderer.SetWindowSize(20, 60);
  VtScreen small(20, 60);
  std::string bytes;
  rig.renderer.Render(rig.display, rig.display.ReadCursor(), bytes);
  small.Feed(bytes);
  ASSERT_TRUE(small.Faults().empty()) << small.Faults().front();
  EXPECT_EQ(small.RowText(1).substr(0, 5), "row 1");
  EXPECT_EQ(small.RowText(20).substr(0, 6), "row 20");
  EXPECT_EQ(small.CursorRow(), 20);
  // Scrolls are drawn as rows while the display does not fit.
  rig.Scroll(1, 24, 1, 0x0F);
  bytes.clear();
  rig.renderer.Render(rig.display, rig.display.ReadCursor(), bytes);
  small.Feed(bytes);
  EXPECT_EQ(small.Scrolls(), 0);
  EXPECT_EQ(small.RowText(1).substr(0, 5), "row 2");
}

}  // namespace
}  // namespace korv::terminal

// The screen on a real console: the grid's cells in the buffer's cells, with
// the PC's glyphs and attributes, only the cells that changed, a scroll as a
// scroll of the buffer, the cursor's place and shape. What wine cannot show
// in a terminal (grey on a colour, the cursor's size) is read back from the
// console itself.
#include <gtest/gtest.h>

#include <string>

#include "console/character_set.hpp"
#include "platform/win32/console_screen.hpp"
#include "windows/win32/real_console.hpp"

namespace korv::win32 {
namespace {

using testing::RealConsole;

TEST(GridPlace, StaysWhereTheWindowStoodWhileItFits) {
  const BufferGeometry tall{80, 9001, 0, 300};
  EXPECT_EQ(PlaceGrid({0, 300}, tall, 25, 80, 1, 1), (GridPlace{0, 300}));
  EXPECT_EQ(PlaceGrid({0, 300}, tall, 25, 80, 25, 80), (GridPlace{0, 300}));
}

TEST(GridPlace, MovesInWhenTheBufferShrinks) {
  // A terminal's buffer is its window: smaller now than where the grid stood.
  EXPECT_EQ(PlaceGrid({0, 5}, BufferGeometry{80, 28, 0, 0}, 25, 80, 1, 1), (GridPlace{0, 3}));
  EXPECT_EQ(PlaceGrid({10, 0}, BufferGeometry{85, 25, 0, 0}, 25, 80, 1, 1), (GridPlace{5, 0}));
}

TEST(GridPlace, ShowsTheRowsAndColumnsThatHoldTheCursor) {
  const BufferGeometry small{60, 20, 0, 0};
  EXPECT_EQ(PlaceGrid({0, 0}, small, 25, 80, 10, 30), (GridPlace{0, 0}));
  EXPECT_EQ(PlaceGrid({0, 0}, small, 25, 80, 24, 70), (GridPlace{-10, -4}));
  EXPECT_EQ(PlaceGrid({-10, -4}, small, 25, 80, 3, 3), (GridPlace{0, 0}));
}

TEST(CursorSize, IsTheShapesPartOfTheCell) {
  EXPECT_EQ(CursorSizeOf(CursorShape{7, 7, false}), 13u);   // overwrite: small
  EXPECT_EQ(CursorSizeOf(CursorShape{6, 7, false}), 25u);   // the PC's own underline
  EXPECT_EQ(CursorSizeOf(CursorShape{4, 7, false}), 50u);   // insert: half
  EXPECT_EQ(CursorSizeOf(CursorShape{0, 7, false}), 100u);  // the whole cell
  EXPECT_EQ(CursorSizeOf(CursorShape{6, 2, false}), 100u);  // a split cursor: the whole cell
}

class ConsoleScreenTest : public RealConsole {
 protected:
  Display grid{DisplayMode{}};
};

TEST_F(ConsoleScreenTest, WritesTheGlyphsAndThePcAttributes) {
  ConsoleScreen screen(grid, handles.screen);
  struct Written {
    std::uint8_t character;
    std::uint8_t attribute;
    WORD shown;
  };
  // Grey on a colour and grey on black, which wine shows only as the
  // terminal's defaults; blinking text steady in its colours.
  const Written cells[] = {{1, 0x07, 0x07},   {3, 0x17, 0x17},   {13, 0x1E, 0x1E},
                           {27, 0x0F, 0x0F},  {127, 0x70, 0x70}, {'A', 0x4E, 0x4E},
                           {201, 0x9E, 0x1E}, {'z', 0xF0, 0x70}, {0, 0x2A, 0x2A}};
  int column = 1;
  for (const Written& cell : cells) {
    grid.StoreCell(1, static_cast<std::uint8_t>(column++), cell.character, cell.attribute);
  }
  screen.Present();
  const std::vector<CHAR_INFO> row = BufferRow(0);
  for (std::size_t i = 0; i < std::size(cells); ++i) {
    EXPECT_EQ(row[i].Char.UnicodeChar, static_cast<wchar_t>(GlyphOf(cells[i].character))) << i;
    EXPECT_EQ(row[i].Attributes, cells[i].shown) << i;
  }
}

TEST_F(ConsoleScreenTest, WritesOnlyTheCellsThatChanged) {
  ConsoleScreen screen(grid, handles.screen);
  grid.ScrollUp(1, 25, 1, 80, 0, 0x1E);
  screen.Present();
  WriteBehind(40, 10, L'#', 0x0C);
  grid.StoreCell(1, 1, 'k', 0x1E);
  grid.StoreCell(11, 40, 'o', 0x1E);
  screen.Present();
  EXPECT_EQ(BufferRow(0)[0].Char.UnicodeChar, L'k');
  EXPECT_EQ(BufferRow(10)[39].Char.UnicodeChar, L'o');
  // The cell written behind the screen's back was not the grid's to change.
  EXPECT_EQ(BufferRow(10)[40].Char.UnicodeChar, L'#');
  EXPECT_EQ(BufferRow(10)[40].Attributes, 0x0C);
}

TEST_F(ConsoleScreenTest, ScrollsTheTextAreaAsTheBuffersScroll) {
  ConsoleScreen screen(grid, handles.screen);
  grid.ScrollUp(1, 25, 1, 80, 0, 0x0F);
  for (int row = 1; row <= 24; ++row) {
    grid.StoreCell(static_cast<std::uint8_t>(row), 1, static_cast<std::uint8_t>('A' + row), 0x0F);
  }
  grid.StoreCell(25, 1, 'b', 0x0F);
  screen.Present();
  // Moved up with the buffer's rows, a cell the grid does not know shows
  // that the rows were scrolled and not drawn again.
  WriteBehind(70, 12, L'#', 0x0C);
  grid.ScrollUp(1, 24, 1, 80, 1, 0x1E);
  screen.Present();
  for (int row = 1; row <= 25; ++row) {
    const std::vector<CHAR_INFO> shown = BufferRow(row - 1);
    EXPECT_EQ(shown[0].Char.UnicodeChar, static_cast<wchar_t>(GlyphOf(grid.At(row, 1).character))) << row;
    EXPECT_EQ(shown[0].Attributes, grid.At(row, 1).attribute) << row;
  }
  EXPECT_EQ(BufferRow(11)[70].Char.UnicodeChar, L'#');
  EXPECT_EQ(BufferRow(23)[5].Attributes, 0x1E);  // the new row, in the fill colours
  EXPECT_EQ(BufferRow(24)[0].Char.UnicodeChar, L'b');  // the bottom row stays
}

TEST_F(ConsoleScreenTest, PlacesAndShapesTheCursor) {
  ConsoleScreen screen(grid, handles.screen);
  struct Shown {
    CursorShape shape;
    DWORD size;
    BOOL visible;
  };
  const Shown shapes[] = {{{7, 7, false}, 13, TRUE}, {{4, 7, false}, 50, TRUE},
                          {{4, 7, true}, 50, FALSE}, {{7, 7, false}, 13, TRUE}};
  std::uint8_t column = 3;
  for (const Shown& shown : shapes) {
    grid.SetCursorPosition(4, column);
    grid.SetCursorShape(shown.shape);
    screen.Present();
    CONSOLE_CURSOR_INFO cursor{};
    ASSERT_TRUE(GetConsoleCursorInfo(handles.screen, &cursor));
    EXPECT_EQ(cursor.dwSize, shown.size);
    EXPECT_EQ(cursor.bVisible != FALSE, shown.visible != FALSE);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(handles.screen, &info));
    EXPECT_EQ(info.dwCursorPosition.X, column - 1);
    EXPECT_EQ(info.dwCursorPosition.Y, 3);
    column = static_cast<std::uint8_t>(column + 10);
  }
}

TEST_F(ConsoleScreenTest, TakesTheSizeOfTheWindow) {
  const DisplayMode mode = ModeOfWindow(handles.screen);
  EXPECT_EQ(mode.columns, 80);
  EXPECT_EQ(mode.rows, 25);  // the terminal the tests run in
  EXPECT_EQ(ModeOfWindow(nullptr).rows, 25);
}

}  // namespace
}  // namespace korv::win32

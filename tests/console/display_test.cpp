// The grid against a plain one that moves every cell: long seeded runs of
// stores, scrolls of every kind of window and repeated writes leave the same
// cells, the same cursor and the same scroll log.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "console/display.hpp"

namespace korv {
namespace {

// The grid as the rules describe it, cell by cell.
struct PlainGrid {
  explicit PlainGrid(DisplayMode mode)
      : rows(mode.rows), columns(mode.columns),
        cells(static_cast<std::size_t>(rows) * columns) {}
  // Rows and columns count from 1, as on the display: with 80 columns, row 2, column 3 is index
  // 82. Nothing checks the range, so callers must stay inside the grid.
  Cell& At(int row, int column) {
    return cells[static_cast<std::size_t>(row - 1) * columns + (column - 1)];
  }
  void ScrollUp(int top, int bottom, int left, int right, int count, std::uint8_t fill) {
    const int height = bottom - top + 1;
    // A count of 0, or one that reaches the window's height, blanks the whole window: for rows 3
    // to 5 the counts 0, 3 and 4 all give a shift of 3.
    const int shift = (count == 0 || count >= height) ? height : count;
    // Only a scroll over the full width that keeps at least one row is logged; a narrower window
    // or a full blanking leaves no record.
    if (left == 1 && right == columns && shift < height) {
      scrolls.push_back(ScrollRecord{top, bottom, shift, fill});
    }
    // Going from the top down, each source row lies below the row being filled and is still
    // unchanged when read. With rows 1 to 4 and a shift of 2, rows 1 and 2 take rows 3 and 4,
    // which are then blanked with the fill.
    for (int row = top; row <= bottom; ++row) {
      for (int column = left; column <= right; ++column) {
        At(row, column) = row + shift <= bottom ? At(row + shift, column) : Cell{' ', fill};
      }
    }
  }
  // The row is not held to the grid, so the count must not go past the last cell.
  void WriteRepeated(int row, int column, Cell cell, int count) {
    for (int i = 0; i < count; ++i) {
      At(row, column) = cell;
      if (++column > columns) {
        column = 1;
        ++row;
      }
    }
  }
  // Declared before cells, since members are initialised in this order and the size of cells is
  // computed from both.
  int rows;
  int columns;
  std::vector<Cell> cells;
  std::vector<ScrollRecord> scrolls;
};

// top, bottom, count, fill of each scroll.
std::vector<std::array<int, 4>> Fields(const std::vector<ScrollRecord>& scrolls) {
  // Arrays of int are compared and printed by gtest as they are, so a mismatch shows its numbers.
  std::vector<std::array<int, 4>> fields;
  for (const ScrollRecord& s : scrolls) fields.push_back({s.top, s.bottom, s.count, s.fill});
  return fields;
}

// A failed ASSERT returns from this helper only; the caller has to look at HasFatalFailure to
// stop.
void ExpectSameCells(const Display& display, PlainGrid& plain, int step) {
  for (int row = 1; row <= plain.rows; ++row) {
    for (int column = 1; column <= plain.columns; ++column) {
      ASSERT_EQ(display.At(row, column), plain.At(row, column))
          << "row " << row << ", column " << column << ", after step " << step;
    }
  }
}

class GridMatchesThePlainGrid : public ::testing::TestWithParam<DisplayMode> {};

TEST_P(GridMatchesThePlainGrid, OverSeededRuns) {
  const DisplayMode mode = GetParam();
  Display display(mode);
  PlainGrid plain(mode);
  // The seed is fixed and the standard defines the generator's output, so a failing step comes
  // again at the same number.
  std::mt19937 random(30);
  const auto draw = [&](int from, int to) {  // from..to, the same on every library
    // The standard distributions may differ between libraries, hence the plain remainder. Draws
    // are made in separate statements below, because the order in which a call's arguments are
    // evaluated is not fixed.
    return from + static_cast<int>(random() % static_cast<std::uint32_t>(to - from + 1));
  };
  for (int step = 0; step < 3000; ++step) {
    const auto attribute = static_cast<std::uint8_t>(draw(0, 255));
    switch (draw(0, 5)) {
      case 0:
      case 1: {
        const int row = draw(1, mode.rows);
        const int column = draw(1, mode.columns);
        const auto character = static_cast<std::uint8_t>(draw(0, 255));
        display.StoreCell(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column),
                          character, attribute);
        plain.At(row, column) = Cell{character, attribute};
        break;
      }
      case 2: {  // whole rows, as the text area scrolls and clears
        const int top = draw(1, mode.rows);
        const int bottom = draw(top, mode.rows);
        // Up to the height plus one, so that no count, part of the window, all of it and too many
        // all occur.
        const int count = draw(0, bottom - top + 2);
        display.ScrollUp(static_cast<std::uint8_t>(top), static_cast<std::uint8_t>(bottom), 1,
                         mode.columns, static_cast<std::uint8_t>(count), attribute);
        // With 255 rows the count can reach 256, which the cast above turns into 0; both mean the
        // whole window, so the grids still have to agree.
        plain.ScrollUp(top, bottom, 1, mode.columns, count, attribute);
        break;
      }
      case 3: {  // any window
        const int top = draw(1, mode.rows);
        const int bottom = draw(top, mode.rows);
        const int left = draw(1, mode.columns);
        const int right = draw(left, mode.columns);
        const int count = draw(0, bottom - top + 2);
        display.ScrollUp(static_cast<std::uint8_t>(top), static_cast<std::uint8_t>(bottom),
                         static_cast<std::uint8_t>(left), static_cast<std::uint8_t>(right),
                         static_cast<std::uint8_t>(count), attribute);
        plain.ScrollUp(top, bottom, left, right, count, attribute);
        break;
      }
      case 4: {  // from the cursor, over the ends of rows, up to the last cell
        const int row = draw(1, mode.rows);
        const int column = draw(1, mode.columns);
        // The cells from the cursor to the last one: in 80 by 25, from row 24, column 71, that is
        // 80 + 10 = 90. The plain grid relies on this limit.
        const int room = (mode.rows - row) * mode.columns + (mode.columns - column + 1);
        const int count = draw(0, std::min(room, 3 * mode.columns));
        const auto character = static_cast<std::uint8_t>(draw(0, 255));
        display.SetCursorPosition(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column));
        display.WriteRepeated(character, attribute, static_cast<std::uint16_t>(count));
        plain.WriteRepeated(row, column, Cell{character, attribute}, count);
        ASSERT_EQ(display.Cursor().row, row) << "the cursor stays";
        ASSERT_EQ(display.Cursor().column, column);
        break;
      }
      default: {
        const Display::ScrollLog log = display.TakeScrolls();
        // Up to 64 scrolls are expected one by one; beyond that the log gives up its list and
        // reports only that it overflowed.
        if (plain.scrolls.size() > 64) {
          EXPECT_TRUE(log.overflowed) << step;
          EXPECT_TRUE(log.scrolls.empty()) << step;
        } else {
          EXPECT_FALSE(log.overflowed) << step;
          EXPECT_EQ(Fields(log.scrolls), Fields(plain.scrolls)) << step;
        }
        // Taking the log is expected to empty it, so both sides count anew from here.
        plain.scrolls.clear();
        break;
      }
    }
    // Comparing the whole grid after each step makes the reported step the one that caused the
    // difference.
    ExpectSameCells(display, plain, step);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// The 2 rows make nearly every window a single row or the full height, and 255 is the highest row
// number that fits the 8-bit arguments.
INSTANTIATE_TEST_SUITE_P(Modes, GridMatchesThePlainGrid,
                         ::testing::Values(DisplayMode{80, 25, true}, DisplayMode{40, 25, true},
                                           DisplayMode{80, 50, true}, DisplayMode{80, 2, true},
                                           DisplayMode{40, 255, true}),
                         [](const auto& info) {
                           // Gives names such as 80by25; gtest accepts only letters, digits and
                           // underscores here, and each name must be unique.
                           return std::to_string(info.param.columns) + "by" +
                                  std::to_string(info.param.rows);
                         });

// A new text mode puts the rows back in their first order, blank.
TEST(GridTextMode, ClearsRowsThatWereScrolled) {
  Display display;
  display.StoreCell(3, 1, 'a', 0x1E);
  // Moves the "a" from row 3 to row 1, so the mode change meets rows out of their first order and
  // a cell that is not blank.
  display.ScrollUp(1, 24, 1, 80, 2, 0x1E);
  display.SetTextMode(40);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 40; ++column) EXPECT_EQ(display.At(row, column), Cell{});
  }
  // The last cell of the new mode must be usable, and storing it must leave the first cell blank.
  display.StoreCell(25, 40, 'z', 7);
  EXPECT_EQ(display.At(25, 40).character, 'z');
  EXPECT_EQ(display.At(1, 1), Cell{});
  // The scroll made before the mode change must not be left in the log, as it speaks of rows that
  // are gone.
  EXPECT_TRUE(display.TakeScrolls().scrolls.empty());
}

}  // namespace
}  // namespace korv

/*
 * Holds the text grid behind two levels of indirection: a screen row is looked up in rowAt_ to get
 * its place, and blankIn_ says whether that place is one blank colour or holds real cells. Writers
 * get their row through WritableRow, which turns a blank mark into cells first, while At reads
 * either form without changing it. Scrolls of whole rows only reorder places and set marks, and
 * are logged before they do so, because the log copies the rows about to leave.
 */
#include "console/display.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <numeric>
#include <utility>

namespace korv {
namespace {

// Four cells must fill the eight bytes of the pattern in FillCells exactly.
static_assert(sizeof(Cell) == 2);

// A blank in each attribute, for the rows that hold no cells.
constexpr std::array<Cell, 256> kBlanks = [] {
  std::array<Cell, 256> blanks{};
  for (int attribute = 0; attribute < 256; ++attribute) {
    blanks[static_cast<std::size_t>(attribute)] = Cell{' ', static_cast<std::uint8_t>(attribute)};
  }
  return blanks;
}();

// count cells get the cell, four at a time.
void FillCells(Cell* to, int count, Cell cell) {
  const Cell four[4] = {cell, cell, cell, cell};
  std::uint64_t pattern = 0;
  std::memcpy(&pattern, four, sizeof pattern);
  int i = 0;
  // For 10 cells this copies at 0 and 4, and the loop below sets cells 8 and 9.
  for (; i + 4 <= count; i += 4) std::memcpy(static_cast<void*>(to + i), &pattern, sizeof pattern);
  for (; i < count; ++i) to[i] = cell;
}

}  // namespace

Display::Display(DisplayMode mode) : mode_(mode) { ResetRows(); }

void Display::SetTextMode(std::uint8_t columns) {
  mode_ = DisplayMode{columns, 25, true};
  ResetRows();
  cursor_.row = 1;
  cursor_.column = 1;
  log_ = ScrollLog{};
}

// Every row blank in attribute 7, in the first order.
void Display::ResetRows() {
  const std::size_t rows = mode_.rows;
  // Resizing may leave old cells in place; they stay unread because every row is marked blank
  // below.
  cells_.resize(rows * mode_.columns);
  rowAt_.resize(rows);
  std::iota(rowAt_.begin(), rowAt_.end(), std::uint8_t{0});
  blankIn_.assign(rows, Cell{}.attribute);
}

bool Display::Inside(int row, int column) const {
  return row >= 1 && row <= mode_.rows && column >= 1 && column <= mode_.columns;
}

Cell* Display::WritableRow(int row) {
  const std::size_t place = PlaceOf(row);
  Cell* cells = cells_.data() + place * mode_.columns;
  // The mark covers the whole row, so all its cells are filled before one is written; otherwise
  // stale cells would show beside it.
  if (blankIn_[place] != kCellsHeld) {
    FillCells(cells, mode_.columns, kBlanks[blankIn_[place]]);
    blankIn_[place] = kCellsHeld;
  }
  return cells;
}

const Cell& Display::At(int row, int column) const {
  static const Cell outside{};
  if (!Inside(row, column)) return outside;
  const std::size_t place = PlaceOf(row);
  if (blankIn_[place] != kCellsHeld) return kBlanks[blankIn_[place]];
  return cells_[place * mode_.columns + static_cast<std::size_t>(column - 1)];
}

void Display::StoreCell(std::uint8_t row, std::uint8_t column, std::uint8_t character,
                        std::uint8_t attribute) {
  if (!Inside(row, column)) {
    assert(!"a cell outside the grid");
    return;
  }
  WritableRow(row)[column - 1] = Cell{character, attribute};
}

void Display::ScrollUp(std::uint8_t top, std::uint8_t bottom, std::uint8_t left,
                       std::uint8_t right, std::uint8_t count, std::uint8_t fill) {
  if (!Inside(top, left) || !Inside(bottom, right) || top > bottom || left > right) {
    assert(!"a cell outside the grid");
    return;
  }
  const int height = bottom - top + 1;
  // Rows 1 to 24 with count 1 shift by 1; count 0 or 30 gives 24, which blanks them all.
  const int shift = (count == 0 || count >= height) ? height : count;
  if (left == 1 && right == mode_.columns) {
    // Whole rows: the rows that stay take their new places, and the rows
    // that were scrolled out come back at the bottom as the blank rows.
    LogScroll(ScrollRecord{top, bottom, shift, fill});
    // With places 0 1 2 3 and a shift of 1 the order becomes 1 2 3 0, and place 0 is then marked
    // blank at the bottom.
    if (shift < height) {
      const auto first = rowAt_.begin() + (top - 1);
      std::rotate(first, first + shift, first + height);
    }
    for (int row = bottom - shift + 1; row <= bottom; ++row) BlankRow(row, fill);
    return;
  }
  const int width = right - left + 1;
  // Going from the top down reads each source row before it is overwritten itself.
  for (int row = top; row <= bottom; ++row) {
    Cell* to = WritableRow(row) + (left - 1);
    if (row + shift <= bottom) {
      std::copy_n(WritableRow(row + shift) + (left - 1), width, to);
    } else {
      FillCells(to, width, Cell{' ', fill});
    }
  }
}

void Display::WriteRepeated(std::uint8_t character, std::uint8_t attribute,
                            std::uint16_t count) {
  const Cell cell{character, attribute};
  int row = cursor_.row;
  int column = cursor_.column;
  int left = count;
  while (left > 0) {
    if (!Inside(row, column)) {
      assert(!"a cell outside the grid");
      return;
    }
    // The rest of this row, or as much of it as is left to write.
    const int run = std::min(left, mode_.columns - column + 1);
    // A run this long can only start at column 1, so marking the row replaces filling it.
    if (run == mode_.columns && character == ' ') {
      BlankRow(row, attribute);
    } else {
      FillCells(WritableRow(row) + (column - 1), run, cell);
    }
    left -= run;
    column = 1;
    ++row;
  }
}

void Display::SetCursorPosition(std::uint8_t row, std::uint8_t column) {
  cursor_.row = row;
  cursor_.column = column;
}

void Display::LogScroll(ScrollRecord scroll) {
  const int height = scroll.bottom - scroll.top + 1;
  // After three logged scrolls a clear from row 1 records 3; a later clear overwrites that.
  if (scroll.count == height) {
    // A clear is no scroll: nothing moves, nothing leaves.
    if (scroll.top == 1) log_.clearedAfter = static_cast<int>(log_.scrolls.size());
    return;
  }
  if (log_.overflowed) return;
  // The 129th scroll empties the log, and later ones are dropped until it is taken or the mode is
  // set.
  if (log_.scrolls.size() == kScrollLogLimit) {
    log_.scrolls.clear();
    log_.overflowed = true;
    log_.clearedAfter = -1;
    return;
  }
  if (scroll.top == 1) {
    // Called before the rows move: the rows that leave, as they are.
    for (int row = 1; row <= scroll.count; ++row) {
      for (int column = 1; column <= mode_.columns; ++column) scroll.lostRows.push_back(At(row, column));
    }
  }
  log_.scrolls.push_back(std::move(scroll));
}

Display::ScrollLog Display::TakeScrolls() {
  ScrollLog taken;
  std::swap(taken, log_);
  return taken;
}

}  // namespace korv

/*
 * Keeps the screen as one row-by-row vector of cells, changed in place and read back by position.
 * Writes are checked against the grid before they reach CellAt. Scrolls that move full-width rows
 * are also logged, for a presenter to collect with TakeScrolls.
 */
#include "console/display.hpp"

#include <algorithm>
#include <cassert>

namespace korv {

Display::Display(DisplayMode mode)
    : mode_(mode), cells_(static_cast<std::size_t>(mode.rows) * mode.columns) {}

void Display::SetTextMode(std::uint8_t columns) {
  mode_ = DisplayMode{columns, 25, true};
  cells_.assign(static_cast<std::size_t>(mode_.rows) * mode_.columns, Cell{});
  cursor_.row = 1;
  cursor_.column = 1;
  // Scrolls logged for the old grid do not apply to the new one.
  log_ = ScrollLog{};
}

bool Display::Inside(int row, int column) const {
  return row >= 1 && row <= mode_.rows && column >= 1 && column <= mode_.columns;
}

Cell& Display::CellAt(int row, int column) {
  // No check here: callers make sure of the range first. With 80 columns, row 2, column 1 is index
  // 80.
  return cells_[static_cast<std::size_t>(row - 1) * mode_.columns + (column - 1)];
}

const Cell& Display::At(int row, int column) const {
  static const Cell outside{};
  if (!Inside(row, column)) return outside;
  return cells_[static_cast<std::size_t>(row - 1) * mode_.columns + (column - 1)];
}

void Display::StoreCell(std::uint8_t row, std::uint8_t column, std::uint8_t character,
                              std::uint8_t attribute) {
  if (!Inside(row, column)) {
    assert(!"a cell outside the grid");
    return;
  }
  CellAt(row, column) = Cell{character, attribute};
}

void Display::ScrollUp(std::uint8_t top, std::uint8_t bottom, std::uint8_t left,
                             std::uint8_t right, std::uint8_t count, std::uint8_t fill) {
  if (!Inside(top, left) || !Inside(bottom, right) || top > bottom || left > right) {
    assert(!"a cell outside the grid");
    return;
  }
  const int height = bottom - top + 1;
  const int shift = (count == 0 || count >= height) ? height : count;
  // Blanking the whole window moves no row, so it is not logged.
  if (left == 1 && right == mode_.columns && shift < height) {
    LogScroll(ScrollRecord{top, bottom, shift, fill});
  }
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      // Going downwards reads each source row before it is overwritten. With rows 1 to 24 and
      // shift 1, row 1 takes row 2 and row 24 turns blank.
      const int from = row + shift;
      CellAt(row, column) = from <= bottom ? CellAt(from, column) : Cell{' ', fill};
    }
  }
}

void Display::WriteRepeated(std::uint8_t character, std::uint8_t attribute,
                                  std::uint16_t count) {
  int row = cursor_.row;
  int column = cursor_.column;
  for (int i = 0; i < count; ++i) {
    // A run wraps to the next row, so each cell is checked; past the last row it stops, keeping
    // the cells already written.
    if (!Inside(row, column)) {
      assert(!"a cell outside the grid");
      return;
    }
    CellAt(row, column) = Cell{character, attribute};
    if (++column > mode_.columns) {
      column = 1;
      ++row;
    }
  }
}

void Display::SetCursorPosition(std::uint8_t row, std::uint8_t column) {
  cursor_.row = row;
  cursor_.column = column;
}

void Display::LogScroll(const ScrollRecord& scroll) {
  if (log_.overflowed) return;
  // The 65th scroll empties the log, and later ones are dropped until a fresh log replaces it.
  if (log_.scrolls.size() == kScrollLogLimit) {
    log_.scrolls.clear();
    log_.overflowed = true;
    return;
  }
  log_.scrolls.push_back(scroll);
}

Display::ScrollLog Display::TakeScrolls() {
  ScrollLog taken;
  std::swap(taken, log_);
  return taken;
}

std::string Display::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= mode_.columns; ++column) {
    text.push_back(static_cast<char>(At(row, column).character));
  }
  // In an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole text goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace korv

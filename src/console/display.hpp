// The PC text display as the console writes it: a grid of cells (character,
// attribute), a cursor with its shape, and a log of the scrolls of full-width
// rows. Positions are 1-based: row 1 at the top, column 1 at the left.
//
// The layers: the game asks the console (console.hpp) for its dialogue; the
// console writes into this grid and reads a Keyboard; a presenter (the
// terminal in console/terminal/, or the browser page) shows the grid when the
// program waits or ends. The grid itself never knows whether it is shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

struct DisplayMode {
  std::uint8_t columns = 80;  // 40 or 80
  std::uint8_t rows = 25;     // 2 to 255; the last row is the bottom row
  bool text = true;           // false: a graphics mode was active
};

struct CursorShape {
  std::uint8_t firstLine = 6;  // scan lines of an 8-line character cell
  std::uint8_t lastLine = 7;
  bool hidden = false;
};

struct CursorState {
  std::uint8_t row = 1;
  std::uint8_t column = 1;
  CursorShape shape{};
};

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The rows top to bottom, all columns wide, moved up by count (1 to their
// number less one); the freed rows became blanks in fill.
struct ScrollRecord {
  int top = 1;
  int bottom = 1;
  int count = 1;
  std::uint8_t fill = 7;
  // Where the rows start at the top of the screen, the count rows that left
  // it, as they were, top first; a terminal keeps them in its scrollback.
  std::vector<Cell> lostRows = {};
};

// The one grid. The console writes it; a presenter reads it back and takes
// its scrolls. A scroll of whole rows moves no cells: the rows are held in an
// order of their own, and a scroll turns that order round. A row that became
// blanks as a whole (by a scroll, a clear, a new mode, a repeated blank over
// the whole row) keeps only their attribute until a cell of it is written.
class Display {
 public:
  explicit Display(DisplayMode mode = {});

  // A cleared text screen of that width and 25 rows.
  void SetTextMode(std::uint8_t columns);
  // A store outside the grid is a fault of the console: it is ignored, and
  // builds with assertions (the sanitizer and fuzz builds) stop on it.
  void StoreCell(std::uint8_t row, std::uint8_t column, std::uint8_t character,
                 std::uint8_t attribute);
  // Moves the window's rows up by count; freed rows become blanks in the fill
  // attribute. Count 0 blanks the whole window.
  void ScrollUp(std::uint8_t top, std::uint8_t bottom, std::uint8_t left, std::uint8_t right,
                std::uint8_t count, std::uint8_t fill);
  // count cells from the cursor get the character and attribute; the cursor stays.
  void WriteRepeated(std::uint8_t character, std::uint8_t attribute, std::uint16_t count);
  void SetCursorPosition(std::uint8_t row, std::uint8_t column);
  void SetCursorShape(const CursorShape& shape) { cursor_.shape = shape; }

  // Reading the picture back.
  DisplayMode Mode() const { return mode_; }
  CursorState Cursor() const { return cursor_; }
  int Rows() const { return mode_.rows; }
  int Columns() const { return mode_.columns; }
  const Cell& At(int row, int column) const;

  // The scrolls since the log was last taken, oldest first. A presenter that
  // replays them as scrolls of its own takes them; the log holds a bounded
  // number, and when more happened it holds none and says it overflowed, so
  // that the presenter draws the rows instead.
  struct ScrollLog {
    std::vector<ScrollRecord> scrolls;
    bool overflowed = false;
    // The rows from the top of the screen were blanked all at once (a clear)
    // after the first clearedAfter scrolls of the log; -1: they were not.
    int clearedAfter = -1;
  };
  ScrollLog TakeScrolls();

 private:
  // The move lines of 50 piles on a 40-column screen take two rows each.
  static constexpr std::size_t kScrollLogLimit = 128;

  static constexpr std::uint16_t kCellsHeld = 0x100;

  void ResetRows();
  std::size_t PlaceOf(int row) const { return rowAt_[static_cast<std::size_t>(row - 1)]; }
  void BlankRow(int row, std::uint8_t attribute) { blankIn_[PlaceOf(row)] = attribute; }
  // The row's cells, ready to be written.
  Cell* WritableRow(int row);
  bool Inside(int row, int column) const;
  // Logs a scroll of whole rows, before the rows move; a count of all the
  // rows is a clear.
  void LogScroll(ScrollRecord scroll);

  DisplayMode mode_;
  // The rows' cells, each row columns wide, in an order of their own:
  // rowAt_[row - 1] is the place in cells_ of the row shown at row. The row
  // at a place is all blanks in the attribute blankIn_[place], or, when that
  // is kCellsHeld, what its cells hold.
  std::vector<Cell> cells_;
  std::vector<std::uint8_t> rowAt_;
  std::vector<std::uint16_t> blankIn_;
  CursorState cursor_{};
  ScrollLog log_;
};

}  // namespace korv

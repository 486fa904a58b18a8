// A display held in memory: a grid of cells (character, attribute), a cursor and
// its shape. The tests read screens from it, and the terminal provider keeps the
// picture it draws in one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/display.hpp"

namespace korv {

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class MemoryDisplay : public Display {
 public:
  explicit MemoryDisplay(DisplayMode mode = {});

  DisplayMode QueryMode() override { return mode_; }
  void SetTextMode(std::uint8_t columns) override;
  void StoreCell(std::uint8_t row, std::uint8_t column, std::uint8_t character,
                 std::uint8_t attribute) override;
  void ScrollUp(std::uint8_t top, std::uint8_t bottom, std::uint8_t left, std::uint8_t right,
                std::uint8_t count, std::uint8_t fill) override;
  void WriteRepeated(std::uint8_t character, std::uint8_t attribute,
                     std::uint16_t count) override;
  void SetCursorPosition(std::uint8_t row, std::uint8_t column) override;
  void SetCursorShape(const CursorShape& shape) override { cursor_.shape = shape; }
  CursorState ReadCursor() override { return cursor_; }
  void SetBorder(std::uint8_t colour) override { border_ = colour; }
  void SetStandardPalette() override { standardPalette_ = true; }

  // Reading the picture back.
  int Rows() const { return mode_.rows; }
  int Columns() const { return mode_.columns; }
  const Cell& At(int row, int column) const;
  // The characters of a row, with the blanks at its end taken off.
  std::string RowText(int row) const;
  std::uint8_t Border() const { return border_; }
  bool StandardPalette() const { return standardPalette_; }
  // Number of stores that fell outside the grid (always 0 for a sound console).
  int OutsideWrites() const { return outsideWrites_; }

 private:
  Cell& CellAt(int row, int column);
  bool Inside(int row, int column) const;

  DisplayMode mode_;
  std::vector<Cell> cells_;
  CursorState cursor_{};
  std::uint8_t border_ = 0;
  bool standardPalette_ = false;
  int outsideWrites_ = 0;
};

}  // namespace korv

// The console's screen buffer as the PC display: the cell grid is written
// into the buffer's cells (WriteConsoleOutputW) where the program waits for
// a key, pauses or ends: only the cells that changed, a scroll of the text
// area as a scroll of the buffer, then the cursor's position and shape.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "console/display.hpp"

namespace korv::win32 {

// The buffer's size and where its window stands.
struct BufferGeometry {
  int columns = 80;
  int rows = 25;
  int windowLeft = 0;
  int windowTop = 0;
};

// The buffer cell of the grid's row 1, column 1. It is negative where the
// grid is larger than the buffer: the rows (or columns) that fit are shown,
// those that hold the cursor.
struct GridPlace {
  int left = 0;
  int top = 0;
  friend bool operator==(const GridPlace&, const GridPlace&) = default;
};

// Where the grid goes in the buffer: where it stood, moved in so that it
// fits the buffer; a grid larger than the buffer shows the part that holds
// the cursor.
GridPlace PlaceGrid(GridPlace current, const BufferGeometry& buffer, int gridRows,
                    int gridColumns, int cursorRow, int cursorColumn);

// The console cursor's size, in percent of the cell, for a cursor shape of
// an 8-line cell: the underline of one line small, the lower half half.
DWORD CursorSizeOf(const CursorShape& shape);

// The display mode for the console's window (not its buffer): 80 columns
// when it has 80, else 40, and all its rows.
DisplayMode ModeOfWindow(HANDLE screen);

class ConsoleScreen {
 public:
  // screen: the console's screen buffer, or nullptr when the run has none.
  // The grid goes where the buffer's window stands.
  ConsoleScreen(Display& grid, HANDLE screen);

  bool HasScreen() const { return screen_ != nullptr; }
  // Brings the screen buffer up to date with the grid.
  void Present();
  // The buffer's size has changed: its geometry is read again at the next
  // Present.
  void NoteResized() { resized_ = true; }

 private:
  void ReadGeometry();
  bool Inside(int x, int y) const;
  bool GridInside() const;
  void ReplayScrolls();
  // Writes the cells that differ from those shown.
  void WriteChangedCells();
  void HideCursorForDrawing();
  void PlaceCursor();

  Display& grid_;
  HANDLE screen_;
  BufferGeometry buffer_{};
  GridPlace place_{};
  bool resized_ = false;
  // What the buffer shows of the grid, row by row; unknown until the first
  // Present and after the grid moved.
  std::vector<Cell> shown_;
  bool shownKnown_ = false;
  std::optional<COORD> shownPosition_;
  std::optional<CONSOLE_CURSOR_INFO> shownCursor_;
};

}  // namespace korv::win32

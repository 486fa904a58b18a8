/*
 * Draws a character grid into a console screen buffer, sending only what differs from the last
 * drawing. Present drives it: it settles where the grid lies in the buffer, replays the grid's
 * scrolls, writes the cells that still differ and places the cursor last. shown_ mirrors the drawn
 * cells and is believed only while shownKnown_ is true; shownCursor_ and shownPosition_ serve the
 * cursor in the same way. Grid rows and columns count from 1, buffer coordinates from 0.
 */
#include "platform/win32/console_screen.hpp"

#include <algorithm>

#include "console/character_set.hpp"
#include "console/screen_mode.hpp"
#include "platform/win32/ctrl_events.hpp"

namespace korv::win32 {
namespace {

constexpr std::uint8_t kBlinkBit = 0x80;

// The console has no blinking text: bit 7 of its attribute is a bright
// background. Blinking text shows steady, in its colours.
WORD ConsoleAttributeOf(std::uint8_t attribute) { return attribute & ~kBlinkBit; }

CHAR_INFO ConsoleCellOf(const Cell& cell) {
  CHAR_INFO console{};
  console.Char.UnicodeChar = static_cast<wchar_t>(GlyphOf(cell.character));
  console.Attributes = ConsoleAttributeOf(cell.attribute);
  return console;
}

// Returns the buffer coordinate of the grid's first row or column. A grid that fits moves only as
// far as needed to lie inside. A larger one gets a place of zero or less that keeps the cursor in
// view: with 20 buffer rows, 25 grid rows and the cursor on row 25, firstShown is 6 and the result
// -5, so row 6 lands on y 0 and row 25 on y 19.
int PlaceAxis(int current, int bufferSize, int gridSize, int cursor) {
  if (gridSize <= bufferSize) return std::clamp(current, 0, bufferSize - gridSize);
  const int firstShown = std::max(1, cursor - bufferSize + 1);
  return 1 - firstShown;
}

bool SameCursor(const CONSOLE_CURSOR_INFO& a, const CONSOLE_CURSOR_INFO& b) {
  return a.dwSize == b.dwSize && (a.bVisible != FALSE) == (b.bVisible != FALSE);
}

}  // namespace

GridPlace PlaceGrid(GridPlace current, const BufferGeometry& buffer, int gridRows,
                    int gridColumns, int cursorRow, int cursorColumn) {
  return GridPlace{PlaceAxis(current.left, buffer.columns, gridColumns, cursorColumn),
                   PlaceAxis(current.top, buffer.rows, gridRows, cursorRow)};
}

DWORD CursorSizeOf(const CursorShape& shape) {
  constexpr int kCellLines = 8;
  const int lines = shape.lastLine >= shape.firstLine ? shape.lastLine - shape.firstLine + 1
                                                      : kCellLines;
  return static_cast<DWORD>((std::clamp(lines, 1, kCellLines) * 100 + kCellLines / 2) / kCellLines);
}

DisplayMode ModeOfWindow(HANDLE screen) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (screen == nullptr || !GetConsoleScreenBufferInfo(screen, &info)) return DisplayMode{};
  // The window's edges are inclusive: 0 to 24 is 25 rows.
  return ModeForWindow(info.srWindow.Bottom - info.srWindow.Top + 1,
                       info.srWindow.Right - info.srWindow.Left + 1);
}

ConsoleScreen::ConsoleScreen(Display& grid, HANDLE screen) : grid_(grid), screen_(screen) {
  if (!HasScreen()) return;
  ReadGeometry();
  place_ = GridPlace{buffer_.windowLeft, buffer_.windowTop};
}

void ConsoleScreen::ReadGeometry() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  // On failure the last geometry stays in force.
  if (!GetConsoleScreenBufferInfo(screen_, &info)) return;
  buffer_ = BufferGeometry{info.dwSize.X, info.dwSize.Y, info.srWindow.Left, info.srWindow.Top};
}

bool ConsoleScreen::Inside(int x, int y) const {
  return x >= 0 && y >= 0 && x < buffer_.columns && y < buffer_.rows;
}

bool ConsoleScreen::GridInside() const {
  return Inside(place_.left, place_.top) &&
         Inside(place_.left + grid_.Columns() - 1, place_.top + grid_.Rows() - 1);
}

void ConsoleScreen::Present() {
  if (!HasScreen()) return;
  const ctrl::Drawing drawing;
  // Returning here leaves resized_ and the scroll log for a later Present.
  if (!drawing.Holding()) return;
  if (resized_) {
    resized_ = false;
    ReadGeometry();
  }
  const CursorState cursor = grid_.Cursor();
  const GridPlace place =
      PlaceGrid(place_, buffer_, grid_.Rows(), grid_.Columns(), cursor.row, cursor.column);
  const std::size_t cells = static_cast<std::size_t>(grid_.Rows() * grid_.Columns());
  if (place != place_ || shown_.size() != cells) {
    place_ = place;
    // The mirror is indexed by grid cell, so after a move or a change of size it no longer
    // describes the buffer.
    shown_.assign(cells, Cell{});
    shownKnown_ = false;
  }
  ReplayScrolls();
  WriteChangedCells();
  PlaceCursor();
}

void ConsoleScreen::ReplayScrolls() {
  // Taken even when it cannot be replayed: WriteChangedCells compares with the grid as it now is,
  // so replaying only saves writing.
  const Display::ScrollLog log = grid_.TakeScrolls();
  // Only what the buffer shows whole can be scrolled there; the rest is
  // drawn as cells.
  if (!shownKnown_ || !GridInside()) return;
  const int columns = grid_.Columns();
  for (const ScrollRecord& scroll : log.scrolls) {
    HideCursorForDrawing();
    // The rows below the first count move up onto it, within the scrolled
    // rows; those left behind become the fill.
    const SMALL_RECT rows{static_cast<SHORT>(place_.left),
                          static_cast<SHORT>(place_.top + scroll.top - 1),
                          static_cast<SHORT>(place_.left + columns - 1),
                          static_cast<SHORT>(place_.top + scroll.bottom - 1)};
    SMALL_RECT moved = rows;
    moved.Top = static_cast<SHORT>(rows.Top + scroll.count);
    CHAR_INFO fill{};
    fill.Char.UnicodeChar = L' ';
    fill.Attributes = ConsoleAttributeOf(scroll.fill);
    // rows is also the clip, so nothing outside it changes. With place_.top 0, top 2, bottom 24
    // and count 1, buffer rows 2 to 23 move up to 1 and row 23 is filled.
    if (!ScrollConsoleScreenBufferW(screen_, &moved, &rows, COORD{rows.Left, rows.Top}, &fill)) {
      shownKnown_ = false;
      return;
    }
    const auto rowStart = [&](int row) {
      return shown_.begin() + static_cast<std::ptrdiff_t>((row - 1) * columns);
    };
    // The mirror makes the same move, or the comparison would rewrite every shifted row that
    // differs.
    std::copy(rowStart(scroll.top + scroll.count), rowStart(scroll.bottom + 1),
              rowStart(scroll.top));
    std::fill(rowStart(scroll.bottom - scroll.count + 1), rowStart(scroll.bottom + 1),
              Cell{' ', scroll.fill});
  }
}

void ConsoleScreen::WriteChangedCells() {
  const int rows = grid_.Rows();
  const int columns = grid_.Columns();
  bool wrote = false;
  std::vector<CHAR_INFO> run;
  for (int row = 1; row <= rows; ++row) {
    const int y = place_.top + row - 1;
    Cell* const shownRow = shown_.data() + static_cast<std::ptrdiff_t>((row - 1) * columns);
    const auto changed = [&](int column) {
      return Inside(place_.left + column - 1, y) &&
             (!shownKnown_ || shownRow[column - 1] != grid_.At(row, column));
    };
    for (int column = 1; column <= columns;) {
      if (!changed(column)) {
        ++column;
        continue;
      }
      const int first = column;
      run.clear();
      // Neighbouring changed cells go out in one call. The test reads the mirror, so it must come
      // before the mirror's cell is updated.
      for (; column <= columns && changed(column); ++column) {
        shownRow[column - 1] = grid_.At(row, column);
        run.push_back(ConsoleCellOf(shownRow[column - 1]));
      }
      if (!wrote) HideCursorForDrawing();
      wrote = true;
      const auto x = static_cast<SHORT>(place_.left + first - 1);
      SMALL_RECT area{x, static_cast<SHORT>(y), static_cast<SHORT>(x + run.size() - 1),
                      static_cast<SHORT>(y)};
      WriteConsoleOutputW(screen_, run.data(), COORD{static_cast<SHORT>(run.size()), 1},
                          COORD{0, 0}, &area);
    }
  }
  shownKnown_ = true;
}

void ConsoleScreen::HideCursorForDrawing() {
  if (shownCursor_ && !shownCursor_->bVisible) return;
  // The size is kept while hidden, because the console accepts only 1 to 100 even for an invisible
  // cursor.
  CONSOLE_CURSOR_INFO hidden{shownCursor_ ? shownCursor_->dwSize : DWORD{25}, FALSE};
  SetConsoleCursorInfo(screen_, &hidden);
  shownCursor_ = hidden;
}

void ConsoleScreen::PlaceCursor() {
  const CursorState cursor = grid_.Cursor();
  // The console refuses a position outside the buffer, so a cursor beyond it is held at the edge.
  const int x = std::clamp(place_.left + cursor.column - 1, 0, buffer_.columns - 1);
  const int y = std::clamp(place_.top + cursor.row - 1, 0, buffer_.rows - 1);
  const COORD at{static_cast<SHORT>(x), static_cast<SHORT>(y)};
  if (!shownPosition_ || shownPosition_->X != at.X || shownPosition_->Y != at.Y) {
    SetConsoleCursorPosition(screen_, at);
    shownPosition_ = at;
  }
  CONSOLE_CURSOR_INFO info{CursorSizeOf(cursor.shape), !cursor.shape.hidden};
  // A hidden cursor's size does not show; keeping the old one avoids a needless call.
  if (cursor.shape.hidden && shownCursor_) info.dwSize = shownCursor_->dwSize;
  if (!shownCursor_ || !SameCursor(*shownCursor_, info)) {
    SetConsoleCursorInfo(screen_, &info);
    shownCursor_ = info;
  }
}

}  // namespace korv::win32

#include "console/terminal/screen_renderer.hpp"

#include <algorithm>
#include <array>

#include "console/character_set.hpp"
#include "console/terminal/control_sequences.hpp"

namespace korv::terminal {

ScreenRenderer::ScreenRenderer(TerminalKind kind, int rows, int columns)
    : kind_(kind),
      rows_(rows),
      columns_(columns),
      windowRows_(rows),
      windowColumns_(columns),
      shown_(static_cast<std::size_t>(rows) * columns),
      consoleDefault_(kind.consoleColours) {}

void ScreenRenderer::SetWindowSize(int rows, int columns) {
  windowRows_ = std::max(rows, 1);
  windowColumns_ = std::max(columns, 1);
  top_ = 1;
  Forget();
}

void ScreenRenderer::SetDisplaySize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  top_ = 1;
  Forget();
}

void ScreenRenderer::Forget() {
  shown_.assign(static_cast<std::size_t>(VisibleRows()) * VisibleColumns(), ShownCell{});
  clearFirst_ = true;
  ForgetCursor();
  regionTop_ = regionBottom_ = -1;
}

void ScreenRenderer::ForgetCursor() {
  cursorRow_ = cursorColumn_ = 0;
  attribute_ = -1;
}

void ScreenRenderer::Restored() {
  ForgetCursor();
  regionTop_ = regionBottom_ = 0;
  cursorVisible_ = true;
  style_ = CursorStyle::kOwn;
  started_ = false;
  consoleDefault_ = kind_.consoleColours;
  fromDefault_ = true;
}

int ScreenRenderer::VisibleRows() const { return std::min(rows_, windowRows_); }
int ScreenRenderer::VisibleColumns() const { return std::min(columns_, windowColumns_); }

int ScreenRenderer::Drawn(int attribute) const {
  // Without colours a cell keeps what is no colour: its blink and the marks
  // of a cursor drawn on it; white on black stands for the terminal's own
  // colours, which no colour is ever sent for.
  return kind_.colour ? attribute : (attribute & ~0x7F) | 0x07;
}

ScreenRenderer::ShownCell& ScreenRenderer::ShownAt(int row, int column) {
  return shown_[static_cast<std::size_t>(row - 1) * VisibleColumns() + (column - 1)];
}

bool ScreenRenderer::ErasedAlike(int attribute, int other) const {
  // Only an erased cell's background shows, except on the Linux console,
  // where the cursor takes its foreground, and where the cursor is drawn.
  if (kind_.linuxConsole || ((attribute | other) & kCursorBits) != 0) return attribute == other;
  return Background(attribute) == Background(other);
}

// Cells that look the same on the terminal: blanks differ only in
// background, unless the cursor is drawn on them in their foreground, or the
// terminal draws its own cursor in the cell's foreground (the Linux console).
bool ScreenRenderer::LooksSame(const ShownCell& shown, const WantedCell& wanted) const {
  if (shown.attribute < 0 || ((shown.attribute ^ wanted.attribute) & kCursorBits) != 0) return false;
  if (IsBlankGlyph(shown.character) && IsBlankGlyph(wanted.character)) {
    return ErasedAlike(shown.attribute, wanted.attribute);
  }
  return shown.character == wanted.character && shown.attribute == wanted.attribute;
}

ScreenRenderer::WantedCell ScreenRenderer::WantedAt(const Display& wanted, int row,
                                                    int column) const {
  const Cell& cell = wanted.At(row, column);
  WantedCell at{cell.character, Drawn(cell.attribute)};
  if (row == drawnCursorRow_ && column == drawnCursorColumn_) at.attribute |= drawnCursorBits_;
  return at;
}

void ScreenRenderer::Render(const Display& wanted, const Display::ScrollLog& log, std::string& out) {
  const std::size_t frameStart = out.size();
  const CursorState cursor = wanted.Cursor();
  moved_ = false;
  PlaceDrawnCursor(cursor);
  if (!started_) {
    StartBytes(out);
    started_ = true;
  }
  // A cleared terminal is drawn whole; the scrolls before it do not matter.
  if (clearFirst_) {
    top_ = TopFollowing(top_, cursor.row);
    Clear(wanted, out);
  } else if (!ScrollIntoScrollback(wanted, log, cursor.row, out)) {
    FollowCursor(cursor.row, out);
    ReplayScrolls(log.scrolls, out);
  }
  DrawChanges(wanted, out);
  PlaceCursor(cursor, frameStart, out);
}

void ScreenRenderer::PlaceDrawnCursor(const CursorState& cursor) {
  // Where the terminal's own cursor cannot be seen, the cursor is a cell:
  // underlined in overwrite mode, in reverse video (a whole cell) in insert mode.
  drawnCursorRow_ = 0;
  if (!kind_.drawsCursor || cursor.shape.hidden) return;
  drawnCursorRow_ = std::clamp<int>(cursor.row, 1, rows_);
  drawnCursorColumn_ = std::clamp<int>(cursor.column, 1, columns_);
  const CursorStyle style = StyleOf(cursor.shape);
  drawnCursorBits_ = style == CursorStyle::kHalf || style == CursorStyle::kBlock ? kReverseBit : kUnderlineBit;
}

void ScreenRenderer::StartBytes(std::string& out) {
  AppendStartBytes(out, kind_, askCursorStyle_);
  askCursorStyle_ = false;
}

int ScreenRenderer::TopFollowing(int top, int cursorRow) const {
  const int visible = VisibleRows();
  if (visible >= rows_) return 1;
  // The cursor's row and the one above it (the question of an answer).
  const int lowest = cursorRow - visible + 1;
  const int highest = std::max(lowest, cursorRow - 1);
  return std::clamp(std::clamp(top, lowest, highest), 1, rows_ - visible + 1);
}

void ScreenRenderer::FollowCursor(int cursorRow, std::string& out) {
  const int visible = VisibleRows();
  const int top = TopFollowing(top_, cursorRow);
  const int down = top - top_;
  top_ = top;
  if (down <= 0 || down >= visible || clearFirst_) return;
  // The picture moves up: the terminal scrolls the window, and only the new
  // rows are drawn.
  if (regionTop_ != 0) {
    out += kWholeScreenRegion;
    regionTop_ = regionBottom_ = 0;
    cursorRow_ = cursorColumn_ = 1;
  }
  // The new rows are drawn; beside the display they stay the terminal's own.
  if (windowColumns_ > columns_) SetOwnColours(out);
  LineFeedsAt(windowRows_, down, out);
  const int columns = VisibleColumns();
  for (int row = 1; row <= visible; ++row) {
    for (int column = 1; column <= columns; ++column) {
      ShownAt(row, column) = row + down <= visible ? ShownAt(row + down, column) : ShownCell{};
    }
  }
}

bool ScreenRenderer::ScrollIntoScrollback(const Display& wanted, const Display::ScrollLog& log,
                                          int cursorRow, std::string& out) {
  // The Linux console keeps no scrollback.
  if (kind_.linuxConsole) return false;
  // Every scroll moves the rows from the top of the screen down to the same
  // row: the text area, or all rows.
  const int bottom = log.scrolls.empty() ? rows_ - 1 : log.scrolls.front().bottom;
  if (bottom < rows_ - 1) return false;
  for (const ScrollRecord& scroll : log.scrolls) {
    if (scroll.top != 1 || scroll.bottom != bottom) return false;
  }
  // The rows as they pass the top of the window, one after the other: those
  // that left the display, then the display's rows.
  int lost = 0;
  int lostBeforeClear = 0;
  for (std::size_t i = 0; i < log.scrolls.size(); ++i) {
    if (static_cast<int>(i) == log.clearedAfter) lostBeforeClear = lost;
    lost += log.scrolls[i].count;
  }
  if (log.clearedAfter == static_cast<int>(log.scrolls.size())) lostBeforeClear = lost;
  // A clear starts the text at the top again, and the window goes with it;
  // the rows that left before the clear leave the terminal's window first,
  // those it still shows from its top down.
  const int top = TopFollowing(log.clearedAfter >= 0 ? 1 : top_, cursorRow);
  int passed = log.clearedAfter >= 0 ? std::min(top_, lostBeforeClear + 1) : top_;
  const int end = lost + top;
  const auto rowAt = [&](int at, std::vector<WantedCell>& cells) {
    if (at <= lost) {
      int first = 0;
      for (const ScrollRecord& scroll : log.scrolls) {
        if (at <= first + scroll.count) {
          const std::size_t start = static_cast<std::size_t>(at - first - 1) * columns_;
          for (int column = 1; column <= VisibleColumns(); ++column) {
            const Cell& cell = scroll.lostRows[start + static_cast<std::size_t>(column - 1)];
            cells[static_cast<std::size_t>(column - 1)] = WantedCell{cell.character, Drawn(cell.attribute)};
          }
          return;
        }
        first += scroll.count;
      }
    }
    for (int column = 1; column <= VisibleColumns(); ++column) {
      cells[static_cast<std::size_t>(column - 1)] = WantedAt(wanted, at - lost, column);
    }
  };
  // Each row that leaves the top of the window is drawn there first, so that
  // the terminal keeps it; then the window's rows of them scroll, by line
  // feeds at their foot (a terminal keeps what leaves the top of the screen,
  // a region's too where the region starts there; the bottom row stays).
  const int scrolled = std::min(VisibleRows(), bottom - top + 1);
  const int fill = Drawn(log.scrolls.empty() ? wanted.At(rows_, 1).attribute : log.scrolls.back().fill);
  std::vector<WantedCell> cells(static_cast<std::size_t>(VisibleColumns()));
  while (passed < end) {
    const int count = std::min(end - passed, scrolled);
    for (int row = 1; row <= count; ++row) {
      rowAt(passed + row - 1, cells);
      DrawRow(row, cells, out);
    }
    ReplayScroll(1, scrolled, count, static_cast<std::uint8_t>(fill), out);
    passed += count;
  }
  top_ = top;
  return true;
}

void ScreenRenderer::Clear(const Display& wanted, std::string& out) {
  // Resetting the region homes the cursor.
  out += kWholeScreenRegion;
  regionTop_ = regionBottom_ = 0;
  cursorRow_ = cursorColumn_ = 1;
  clearFirst_ = false;
  moved_ = true;
  if (!kind_.backgroundErase) {
    SetOwnColours(out);
    out += kEraseScreen;
    return;
  }
  const auto blank = static_cast<std::uint8_t>(Drawn(ClearAttribute(wanted)));
  attribute_ = -1;
  SetEraseAttribute(blank, out);
  out += kEraseScreen;
  std::fill(shown_.begin(), shown_.end(), ShownCell{' ', blank});
  ClearBesideDisplay(out);
}

std::uint8_t ScreenRenderer::ClearAttribute(const Display& wanted) const {
  if (kind_.linuxConsole) {
    // The blanks are cleared in their very colours, the foreground included.
    std::array<int, 256> counts{};
    for (int row = 1; row <= rows_; ++row) {
      for (int column = 1; column <= columns_; ++column) {
        const Cell& cell = wanted.At(row, column);
        if (IsBlankGlyph(cell.character)) ++counts[cell.attribute];
      }
    }
    return static_cast<std::uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
  }
  // The background most cells have, in the colours of the first cell of a
  // row that has it (its text then needs no colour of its own).
  std::array<int, 8> counts{};
  for (int row = 1; row <= rows_; ++row) {
    for (int column = 1; column <= columns_; ++column) ++counts[Background(wanted.At(row, column).attribute)];
  }
  const int background = static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
  for (int row = 1; row <= rows_; ++row) {
    const Cell& cell = wanted.At(row, 1);
    if (Background(cell.attribute) == background) return cell.attribute;
  }
  return static_cast<std::uint8_t>(background << 4 | 0x07);
}

void ScreenRenderer::ClearBesideDisplay(std::string& out) {
  if (windowColumns_ <= columns_ && windowRows_ <= rows_) return;
  // What lies beyond the display is the terminal's own.
  SetOwnColours(out);
  if (windowColumns_ > columns_) {
    for (int row = 1; row <= VisibleRows(); ++row) {
      MoveTo(row, columns_ + 1, out);
      out += kEraseRestOfRow;
    }
  }
  if (windowRows_ > rows_) {
    MoveTo(rows_ + 1, 1, out);
    out += kEraseBelow;
  }
}

void ScreenRenderer::ReplayScrolls(std::span<const ScrollRecord> scrolls, std::string& out) {
  // A scroll is replayed on the rows of it that the window shows, as long
  // as more of them show than scroll away; else the rows are simply drawn
  // again.
  for (const ScrollRecord& scroll : scrolls) {
    const int top = std::max(scroll.top, top_) - top_ + 1;
    const int bottom = std::min(scroll.bottom, top_ + VisibleRows() - 1) - top_ + 1;
    if (scroll.count >= 1 && scroll.count < bottom - top + 1) {
      ReplayScroll(top, bottom, scroll.count, static_cast<std::uint8_t>(Drawn(scroll.fill)), out);
    }
  }
}

void ScreenRenderer::ReplayScroll(int top, int bottom, int count, std::uint8_t fill,
                                  std::string& out) {
  // A region of the whole window is the reset region: a line feed at its
  // bottom scrolls the whole screen.
  const bool whole = top == 1 && bottom == windowRows_;
  const bool set = regionTop_ == top && regionBottom_ == bottom;
  if (whole && !set && regionTop_ != 0) {
    out += kWholeScreenRegion;
    regionTop_ = regionBottom_ = 0;
    cursorRow_ = cursorColumn_ = 1;  // resetting the region homes the cursor
  } else if (!whole && !set) {
    AppendScrollRegion(out, top, bottom);
    regionTop_ = top;
    regionBottom_ = bottom;
    cursorRow_ = cursorColumn_ = 1;  // setting the region homes the cursor
  }
  // The new rows take the colours set, where the terminal fills with them.
  if (kind_.backgroundErase) SetColoursToErase(fill, out);
  LineFeedsAt(bottom, count, out);
  // The new rows are filled across the whole window: beside the display
  // they go back to the terminal's own colours.
  if (kind_.backgroundErase && windowColumns_ > columns_) {
    for (int row = bottom - count + 1; row <= bottom; ++row) {
      MoveTo(row, columns_ + 1, out);
      if (attribute_ != -1) SetOwnColours(out);
      out += kEraseRestOfRow;
    }
  }

  for (int row = top; row <= bottom; ++row) {
    for (int column = 1; column <= VisibleColumns(); ++column) {
      const int from = row + count;
      ShownAt(row, column) = from <= bottom
                                 ? ShownAt(from, column)
                                 : ShownCell{' ', kind_.backgroundErase ? fill : -1};
    }
  }
}

void ScreenRenderer::LineFeedsAt(int bottom, int count, std::string& out) {
  // Where the tty's output processing returns the carriage with each line
  // feed, a carriage return before it would only be doubled. The cursor
  // goes down a line as it does in typing, and need not be hidden for it.
  if (!(kind_.lineFeedReturns && cursorRow_ == bottom)) MoveTo(bottom, 1, out);
  out.append(static_cast<std::size_t>(count), '\n');
  cursorRow_ = bottom;
  cursorColumn_ = 1;
}

void ScreenRenderer::DrawChanges(const Display& wanted, std::string& out) {
  const int lastRow = VisibleRows();
  const int lastColumn = VisibleColumns();
  std::vector<WantedCell> cells(static_cast<std::size_t>(lastColumn));
  for (int row = 1; row <= lastRow; ++row) {
    for (int column = 1; column <= lastColumn; ++column) {
      cells[static_cast<std::size_t>(column - 1)] = WantedAt(wanted, top_ + row - 1, column);
    }
    if (DrawRow(row, cells, out, &wanted)) return;
  }
}

bool ScreenRenderer::DrawRow(int row, std::span<const WantedCell> cells, std::string& out,
                             const Display* eraseBelowFrom) {
  for (int column = 1; column <= VisibleColumns(); ++column) {
    const WantedCell& cell = cells[static_cast<std::size_t>(column - 1)];
    if (LooksSame(ShownAt(row, column), cell)) continue;
    RewriteShortRun(row, column, out);
    if (eraseBelowFrom && EraseBelow(*eraseBelowFrom, row, column, out)) return true;
    if (EraseRestOfRow(row, column, cells, out)) return false;
    MoveTo(row, column, out);
    DrawCell(row, cell, out);
  }
  return false;
}

void ScreenRenderer::PlaceCursor(const CursorState& cursor, std::size_t frameStart,
                                 std::string& out) {
  // The cursor is hidden only while it jumps about; text written where it
  // stands simply moves it on. Where korv draws the cursor as a cell, the
  // terminal's own stays hidden.
  if (cursorVisible_ && (moved_ || kind_.drawsCursor)) {
    out.insert(frameStart, kHideCursor);
    cursorVisible_ = false;
  }
  // The cursor stands at the output position even while hidden.
  const int row = std::clamp<int>(cursor.row - top_ + 1, 1, VisibleRows());
  const int column = std::clamp<int>(cursor.column, 1, VisibleColumns());
  RewriteShortRun(row, column, out);
  MoveTo(row, column, out);
  if (kind_.drawsCursor) return;
  if (cursor.shape.hidden) {
    HideCursor(out);
    return;
  }
  SetStyle(StyleOf(cursor.shape), out);
  if (!cursorVisible_) {
    out += kShowCursor;
    cursorVisible_ = true;
  }
}

void ScreenRenderer::HideCursor(std::string& out) {
  if (!cursorVisible_) return;
  out += kHideCursor;
  cursorVisible_ = false;
}

void ScreenRenderer::RewriteShortRun(int row, int column, std::string& out) {
  // Up to three cells written again cost no more than the shortest move.
  if (cursorRow_ != row || cursorColumn_ <= 0 || column <= cursorColumn_ ||
      column - cursorColumn_ > 3 || attribute_ < 0 || (attribute_ & kCursorBits) != 0) {
    return;
  }
  // A blank written again takes the colours set, where it is erased alike.
  for (int between = cursorColumn_; between < column; ++between) {
    const ShownCell& skipped = ShownAt(row, between);
    if (skipped.attribute >= 0 && (skipped.attribute & kCursorBits) != 0) return;
    const bool sameCharacter = skipped.attribute == attribute_ && skipped.character > ' ' &&
                               skipped.character < 127;
    const bool sameBlank = skipped.attribute >= 0 && IsBlankGlyph(skipped.character) &&
                           ErasedAlike(skipped.attribute, attribute_);
    if (!sameCharacter && !sameBlank) return;
  }
  for (int between = cursorColumn_; between < column; ++between) {
    ShownCell& skipped = ShownAt(row, between);
    if (IsBlankGlyph(skipped.character)) skipped = ShownCell{' ', attribute_};
    out.push_back(static_cast<char>(skipped.character));
  }
  cursorColumn_ = column;
}

bool ScreenRenderer::EraseBelow(const Display& wanted, int row, int column, std::string& out) {
  // As for the rest of a row; and it erases to the window's foot, so the
  // window must end with the display.
  if (!kind_.backgroundErase || windowColumns_ != columns_ || windowRows_ != VisibleRows()) {
    return false;
  }
  const WantedCell first = WantedAt(wanted, top_ + row - 1, column);
  if (!IsBlankGlyph(first.character)) return false;
  int differing = 0;
  int differingBelow = 0;
  for (int at = row; at <= windowRows_; ++at) {
    for (int atColumn = at == row ? column : 1; atColumn <= columns_; ++atColumn) {
      const WantedCell cell = WantedAt(wanted, top_ + at - 1, atColumn);
      if (!IsBlankGlyph(cell.character) || !ErasedAlike(cell.attribute, first.attribute)) return false;
      if (LooksSame(ShownAt(at, atColumn), cell)) continue;
      ++differing;
      if (at > row) ++differingBelow;
    }
  }
  // Below this many blanks, writing them is no dearer; where they are all on
  // this row, its own erase does as well.
  if (differing <= 4 || differingBelow == 0) return false;
  MoveTo(row, column, out);
  SetColoursToErase(first.attribute, out);
  out += kEraseBelow;
  for (int at = row; at <= windowRows_; ++at) {
    for (int atColumn = at == row ? column : 1; atColumn <= columns_; ++atColumn) {
      ShownAt(at, atColumn) = ShownCell{' ', first.attribute};
    }
  }
  return true;
}

bool ScreenRenderer::EraseRestOfRow(int row, int column, std::span<const WantedCell> cells,
                                    std::string& out) {
  // Erasing fills with the background set only where the terminal does so,
  // and it erases up to the window's edge, so the row must end there.
  if (!kind_.backgroundErase || windowColumns_ != columns_) return false;
  const WantedCell first = cells[static_cast<std::size_t>(column - 1)];
  if (!IsBlankGlyph(first.character)) return false;
  int differing = 0;
  for (int at = column; at <= columns_; ++at) {
    const WantedCell cell = cells[static_cast<std::size_t>(at - 1)];
    if (!IsBlankGlyph(cell.character) || !ErasedAlike(cell.attribute, first.attribute)) return false;
    if (!LooksSame(ShownAt(row, at), cell)) ++differing;
  }
  // Below this many blanks, writing them is no dearer.
  if (differing <= 4) return false;
  MoveTo(row, column, out);
  SetColoursToErase(first.attribute, out);
  out += kEraseRestOfRow;
  for (int at = column; at <= columns_; ++at) ShownAt(row, at) = ShownCell{' ', first.attribute};
  return true;
}

void ScreenRenderer::DrawCell(int row, const WantedCell& cell, std::string& out) {
  const bool blank = IsBlankGlyph(cell.character);
  if (!(blank && ColoursSetServeBlank(cell.attribute))) SetAttribute(cell.attribute, out);
  const char32_t glyph = GlyphOf(cell.character);
  ShownAt(row, cursorColumn_) = ShownCell{cell.character, blank ? attribute_ : cell.attribute};
  if (glyph < 0x80) {
    out.push_back(static_cast<char>(glyph));
    ++cursorColumn_;
  } else if (kind_.utf8) {
    AppendUtf8(out, glyph);
    // Some terminals draw a glyph two columns wide; where the next cell goes
    // is then found again.
    cursorColumn_ = 0;
  } else {
    out.push_back(IsBlankGlyph(cell.character) ? ' ' : '?');
    ++cursorColumn_;
  }
}

void ScreenRenderer::MoveTo(int row, int column, std::string& out) {
  if (cursorRow_ == row && cursorColumn_ == column) return;
  // A move to another row other than by a line feed is a jump across the
  // screen, which the cursor must not be seen making.
  bool jump = false;
  // A line feed would scroll at the bottom of the scroll region (and of the
  // window); elsewhere it is the shortest way to the next row.
  const int regionBottom = regionTop_ == 0 ? windowRows_ : regionBottom_;
  if (column == 1 && cursorRow_ > 0 && row == cursorRow_ + 1 && regionBottom > 0 &&
      cursorRow_ != regionBottom && cursorRow_ < windowRows_) {
    // Where the tty's output processing makes a line feed CR LF, it is enough.
    out += kind_.lineFeedReturns || cursorColumn_ == 1 ? "\n" : "\r\n";
  } else if (row == cursorRow_ - 1 && column == cursorColumn_ && cursorColumn_ <= windowColumns_ &&
             regionTop_ >= 0 && cursorRow_ != std::max(regionTop_, 1)) {
    // One row up, as a line feed goes one down (at the region's top it
    // would scroll).
    out += kReverseIndex;
  } else if (cursorRow_ == row) {
    if (column == 1) {
      out += "\r";
    } else if (cursorColumn_ > 0 && column == cursorColumn_ - 1 && cursorColumn_ <= windowColumns_) {
      out += "\b";
    } else if (cursorColumn_ > 0 && column > cursorColumn_ && cursorColumn_ <= windowColumns_) {
      AppendForward(out, column - cursorColumn_);
    } else {
      AppendColumn(out, column);
    }
  } else {
    AppendCursorTo(out, row, column);
    jump = true;
  }
  if (jump) moved_ = true;
  cursorRow_ = row;
  cursorColumn_ = column;
}

void ScreenRenderer::SetAttribute(int attribute, std::string& out) {
  if (attribute_ == attribute) return;
  AppendAttributeChange(out, kind_, attribute_, attribute, fromDefault_);
  attribute_ = attribute;
  fromDefault_ = false;
}

void ScreenRenderer::SetEraseAttribute(int attribute, std::string& out) {
  SetAttribute(attribute, out);
  if (!kind_.linuxConsole || fromDefault_ || (attribute & kBrightBit) == 0) return;
  out += kStoreDefaultColours;
  consoleDefault_ = attribute;
  fromDefault_ = true;
}

bool ScreenRenderer::ColoursSetServeBlank(int attribute) const {
  // Only the background of a blank shows, so the colours set serve when they
  // have it; but the Linux console's cursor takes a blank's foreground, and
  // the cursor drawn as a cell is a cell of its own.
  return !kind_.linuxConsole && attribute_ >= 0 && ((attribute_ | attribute) & kCursorBits) == 0 &&
         Background(attribute_) == Background(attribute);
}

void ScreenRenderer::SetColoursToErase(int attribute, std::string& out) {
  if (!ColoursSetServeBlank(attribute)) SetEraseAttribute(attribute, out);
}

void ScreenRenderer::SetOwnColours(std::string& out) {
  AppendOwnColours(out, kind_, consoleDefault_ != kind_.consoleColours);
  consoleDefault_ = kind_.consoleColours;
  attribute_ = -1;
  fromDefault_ = true;
}

void ScreenRenderer::SetStyle(CursorStyle style, std::string& out) {
  if (style == style_) return;
  AppendCursorStyle(out, kind_, style, terminalStyle_);
  style_ = style;
}

std::string ScreenRenderer::RestoreBytes() const { return terminal::RestoreBytes(kind_, terminalStyle_); }

}  // namespace korv::terminal

#include "console/terminal/screen_renderer.hpp"

#include <algorithm>
#include <array>

#include "console/terminal/cp437.hpp"

namespace korv::terminal {
namespace {

const std::string kCsi = "\x1b[";

// The standard PC text colours.
struct Rgb {
  int red, green, blue;
};
constexpr std::array<Rgb, 16> kPalette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

// The PC orders its colours blue, green, red in bits 0 to 2; ANSI red, green, blue.
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int kBlinkBit = 0x80;
constexpr int kBackgroundBits = 0x70;

std::string Rgb24(const Rgb& rgb) {
  return std::to_string(rgb.red) + ";" + std::to_string(rgb.green) + ";" + std::to_string(rgb.blue);
}

int Foreground(int attribute) { return attribute & 0x0F; }
int Background(int attribute) { return (attribute >> 4) & 0x07; }

// Cells that look the same on the terminal: blanks differ only in background.
bool LooksSame(std::uint8_t shownCharacter, int shownAttribute, const Cell& wanted) {
  if (shownAttribute < 0) return false;
  if (IsBlankGlyph(shownCharacter) && IsBlankGlyph(wanted.character)) {
    return (shownAttribute & kBackgroundBits) == (wanted.attribute & kBackgroundBits);
  }
  return shownCharacter == wanted.character && shownAttribute == wanted.attribute;
}

}  // namespace

ScreenRenderer::ScreenRenderer(TerminalKind kind, int rows, int columns)
    : kind_(kind),
      rows_(rows),
      columns_(columns),
      windowRows_(rows),
      windowColumns_(columns),
      shown_(static_cast<std::size_t>(rows) * columns),
      clearFirst_(true) {}

void ScreenRenderer::SetWindowSize(int rows, int columns) {
  windowRows_ = rows;
  windowColumns_ = columns;
  Forget();
}

void ScreenRenderer::Forget() {
  std::fill(shown_.begin(), shown_.end(), ShownCell{});
  scrolls_.clear();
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
  shape_ = Shape::kDefault;
}

void ScreenRenderer::NoteScroll(int top, int bottom, int count, std::uint8_t fill) {
  scrolls_.push_back(Scroll{top, bottom, count, fill});
}

ScreenRenderer::ShownCell& ScreenRenderer::ShownAt(int row, int column) {
  return shown_[static_cast<std::size_t>(row - 1) * columns_ + (column - 1)];
}

void ScreenRenderer::Render(const MemoryDisplay& wanted, const CursorState& cursor,
                            std::string& out) {
  std::string drawing;
  if (clearFirst_) {
    drawing += kCsi + "0m" + kCsi + "r" + kCsi + "2J";
    attribute_ = -1;
    regionTop_ = regionBottom_ = 0;
    cursorRow_ = cursorColumn_ = 0;
    clearFirst_ = false;
  }
  // A scroll is replayed only where the whole display fits the window; else
  // the rows are simply drawn again.
  const bool fits = windowRows_ >= rows_ && windowColumns_ >= columns_;
  for (const Scroll& scroll : scrolls_) {
    if (fits && scroll.count >= 1 && scroll.count < scroll.bottom - scroll.top + 1) {
      ReplayScroll(scroll, drawing);
    }
  }
  scrolls_.clear();

  const int lastRow = std::min(rows_, windowRows_);
  const int lastColumn = std::min(columns_, windowColumns_);
  for (int row = 1; row <= lastRow; ++row) {
    for (int column = 1; column <= lastColumn; ++column) {
      const Cell& cell = wanted.At(row, column);
      const ShownCell& shown = ShownAt(row, column);
      if (LooksSame(shown.character, shown.attribute, cell)) continue;
      // A short run of unchanged plain characters in the colours already set
      // costs less written again than jumped over.
      if (cursorRow_ == row && cursorColumn_ > 0 && column > cursorColumn_ &&
          column - cursorColumn_ <= 3) {
        bool rewrite = true;
        for (int between = cursorColumn_; between < column && rewrite; ++between) {
          const ShownCell& skipped = ShownAt(row, between);
          rewrite = skipped.attribute == attribute_ && skipped.character > ' ' &&
                    skipped.character < 127;
        }
        for (int between = cursorColumn_; between < column && rewrite; ++between) {
          drawing.push_back(static_cast<char>(ShownAt(row, between).character));
          ++cursorColumn_;
        }
      }
      if (EraseRestOfRow(wanted, row, column, lastColumn, drawing)) break;
      DrawCell(row, column, cell, drawing);
    }
  }

  const int cursorRow = std::clamp<int>(cursor.row, 1, lastRow);
  const int cursorColumn = std::clamp<int>(cursor.column, 1, lastColumn);
  if (!drawing.empty() && cursorVisible_) {
    out += kCsi + "?25l";
    cursorVisible_ = false;
  }
  out += drawing;
  // The cursor stands at the output position even while hidden, so that text
  // written straight to the terminal continues there.
  MoveTo(cursorRow, cursorColumn, out);
  if (cursor.shape.hidden) {
    if (cursorVisible_) {
      out += kCsi + "?25l";
      cursorVisible_ = false;
    }
  } else {
    SetShape(ShapeOf(cursor.shape), out);
    if (!cursorVisible_) {
      out += kCsi + "?25h";
      cursorVisible_ = true;
    }
  }
}

void ScreenRenderer::ReplayScroll(const Scroll& scroll, std::string& out) {
  if (regionTop_ != scroll.top || regionBottom_ != scroll.bottom) {
    out += kCsi + std::to_string(scroll.top) + ";" + std::to_string(scroll.bottom) + "r";
    regionTop_ = scroll.top;
    regionBottom_ = scroll.bottom;
    cursorRow_ = cursorColumn_ = 0;  // setting the region homes the cursor
  }
  // The new rows take the colours set, where the terminal fills with them.
  if (kind_.backgroundErase) SetAttribute(scroll.fill, out);
  MoveTo(scroll.bottom, 1, out);
  out.append(static_cast<std::size_t>(scroll.count), '\n');
  cursorColumn_ = 1;

  for (int row = scroll.top; row <= scroll.bottom; ++row) {
    for (int column = 1; column <= columns_; ++column) {
      const int from = row + scroll.count;
      ShownAt(row, column) = from <= scroll.bottom
                                 ? ShownAt(from, column)
                                 : ShownCell{' ', kind_.backgroundErase ? scroll.fill : -1};
    }
  }
}

bool ScreenRenderer::EraseRestOfRow(const MemoryDisplay& wanted, int row, int column,
                                    int lastColumn, std::string& out) {
  // Erasing fills with the background set only where the terminal does so,
  // and it erases up to the window's edge, so the row must end there.
  if (!kind_.backgroundErase || lastColumn != columns_) return false;
  const Cell& first = wanted.At(row, column);
  if (!IsBlankGlyph(first.character)) return false;
  int differing = 0;
  for (int at = column; at <= lastColumn; ++at) {
    const Cell& cell = wanted.At(row, at);
    if (!IsBlankGlyph(cell.character) || cell.attribute != first.attribute) return false;
    const ShownCell& shown = ShownAt(row, at);
    if (!LooksSame(shown.character, shown.attribute, cell)) ++differing;
  }
  // Below this many blanks, writing them is no dearer.
  if (differing <= 4) return false;
  MoveTo(row, column, out);
  SetAttribute(first.attribute, out);
  out += kCsi + "K";
  for (int at = column; at <= lastColumn; ++at) ShownAt(row, at) = ShownCell{' ', first.attribute};
  return true;
}

void ScreenRenderer::DrawCell(int row, int column, const Cell& cell, std::string& out) {
  MoveTo(row, column, out);
  SetAttribute(cell.attribute, out);
  const char32_t glyph = GlyphOf(cell.character);
  ShownAt(row, column) = ShownCell{cell.character, cell.attribute};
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
  // A line feed would scroll at the bottom of the scroll region (and of the
  // window); elsewhere it is the shortest way to the next row.
  const int regionBottom = regionTop_ == 0 ? windowRows_ : regionBottom_;
  if (column == 1 && cursorRow_ > 0 && row == cursorRow_ + 1 && regionBottom > 0 &&
      cursorRow_ != regionBottom && cursorRow_ < windowRows_) {
    out += "\r\n";
  } else if (cursorRow_ == row) {
    if (column == 1) {
      out += "\r";
    } else if (cursorColumn_ > 0 && column > cursorColumn_ && cursorColumn_ <= windowColumns_) {
      const int distance = column - cursorColumn_;
      out += kCsi + (distance == 1 ? std::string() : std::to_string(distance)) + "C";
    } else {
      out += kCsi + std::to_string(column) + "G";
    }
  } else if (column == 1) {
    out += kCsi + (row == 1 ? std::string() : std::to_string(row)) + "H";
  } else {
    out += kCsi + std::to_string(row) + ";" + std::to_string(column) + "H";
  }
  cursorRow_ = row;
  cursorColumn_ = column;
}

std::string ScreenRenderer::ForegroundPart(int colour) const {
  if (kind_.trueColour) return "38;2;" + Rgb24(kPalette[colour]);
  const int ansi = kAnsiOfPc[colour & 7];
  if (colour < 8) return std::to_string(30 + ansi);
  // The Linux console shows the bright colours as bold.
  return kind_.linuxConsole ? "1;" + std::to_string(30 + ansi) : std::to_string(90 + ansi);
}

std::string ScreenRenderer::BackgroundPart(int colour) const {
  if (kind_.trueColour) return "48;2;" + Rgb24(kPalette[colour]);
  return std::to_string(40 + kAnsiOfPc[colour]);
}

void ScreenRenderer::SetAttribute(std::uint8_t attribute, std::string& out) {
  if (attribute_ == attribute) return;
  const bool brightChanged = ((attribute_ ^ attribute) & 0x08) != 0;
  const bool whole = attribute_ < 0 || ((attribute_ ^ attribute) & kBlinkBit) != 0 ||
                     (kind_.linuxConsole && !kind_.trueColour && brightChanged);
  std::string parts;
  const auto add = [&parts](const std::string& part) {
    if (!parts.empty()) parts += ";";
    parts += part;
  };
  if (whole) {
    add("0");
    if (attribute & kBlinkBit) add("5");
  }
  if (whole || Foreground(attribute_) != Foreground(attribute)) add(ForegroundPart(Foreground(attribute)));
  if (whole || Background(attribute_) != Background(attribute)) add(BackgroundPart(Background(attribute)));
  out += kCsi + parts + "m";
  attribute_ = attribute;
}

ScreenRenderer::Shape ScreenRenderer::ShapeOf(const CursorShape& shape) {
  const int lines = shape.lastLine >= shape.firstLine ? shape.lastLine - shape.firstLine + 1 : 8;
  // The PC's own cursor (lines 6 and 7) stands for the terminal's own shape.
  if (shape.firstLine == 6 && shape.lastLine == 7) return Shape::kDefault;
  if (lines <= 2) return Shape::kUnderline;
  if (lines <= 5) return Shape::kHalf;
  return Shape::kBlock;
}

std::string ScreenRenderer::ShapeBytes(Shape shape) const {
  if (kind_.linuxConsole) {
    switch (shape) {
      case Shape::kDefault: return kCsi + "?0c";
      case Shape::kUnderline: return kCsi + "?2c";
      case Shape::kHalf: return kCsi + "?4c";
      case Shape::kBlock: return kCsi + "?6c";
    }
  }
  // Blinking, as the PC cursor blinks; the half cell has no shape of its
  // own here, the block is the closest.
  switch (shape) {
    case Shape::kDefault: return kCsi + "0 q";
    case Shape::kUnderline: return kCsi + "3 q";
    case Shape::kHalf:
    case Shape::kBlock: return kCsi + "1 q";
  }
  return {};
}

void ScreenRenderer::SetShape(Shape shape, std::string& out) {
  if (shape == shape_) return;
  out += ShapeBytes(shape);
  shape_ = shape;
}

std::string ScreenRenderer::RestoreBytes() const {
  // The scroll region is reset between saving and restoring the cursor, since
  // resetting it moves the cursor home.
  return kCsi + "0m" + "\x1b" "7" + kCsi + "r" + "\x1b" "8" + ShapeBytes(Shape::kDefault) + kCsi +
         "?25h";
}

}  // namespace korv::terminal

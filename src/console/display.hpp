// What the console needs of a PC text display and a PC keyboard.
// Positions are 1-based: row 1 at the top, column 1 at the left.
#pragma once

#include <cstdint>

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

class Display {
 public:
  virtual ~Display() = default;
  virtual DisplayMode QueryMode() = 0;
  // A cleared text screen of that width and 25 rows.
  virtual void SetTextMode(std::uint8_t columns) = 0;
  virtual void StoreCell(std::uint8_t row, std::uint8_t column, std::uint8_t character,
                         std::uint8_t attribute) = 0;
  // Moves the window's rows up by count; freed rows become blanks in the fill
  // attribute. Count 0 blanks the whole window.
  virtual void ScrollUp(std::uint8_t top, std::uint8_t bottom, std::uint8_t left,
                        std::uint8_t right, std::uint8_t count, std::uint8_t fill) = 0;
  // count cells from the cursor get the character and attribute; the cursor stays.
  virtual void WriteRepeated(std::uint8_t character, std::uint8_t attribute,
                             std::uint16_t count) = 0;
  virtual void SetCursorPosition(std::uint8_t row, std::uint8_t column) = 0;
  virtual void SetCursorShape(const CursorShape& shape) = 0;
  virtual CursorState ReadCursor() = 0;
  virtual void SetBorder(std::uint8_t colour) = 0;
  virtual void SetStandardPalette() = 0;
};

// A key as the PC keyboard gives it: character code 0 for the extended keys,
// which their scan codes tell apart; Ctrl-Break has both codes 0.
struct Key {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Whether a key can be read at once; nothing is taken.
  virtual bool KeyWaiting() = 0;
  // The next key, waiting for one if none is there.
  virtual Key ReadKey() = 0;
};

}  // namespace korv

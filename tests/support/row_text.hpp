// A grid's row read back as text, for the tests that check what a screen
// shows.
#pragma once

#include <string>

#include "console/display.hpp"

namespace korv {

// The characters of a row, with the blanks at its end taken off.
inline std::string RowText(const Display& display, int row) {
  std::string text;
  for (int column = 1; column <= display.Columns(); ++column) {
    text.push_back(static_cast<char>(display.At(row, column).character));
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace korv

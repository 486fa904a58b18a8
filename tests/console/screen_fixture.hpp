// A console on a display, keyboard and operating system held in memory, set
// up the way the program sets it up at start.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "console/console.hpp"
#include "support/memory_system.hpp"
#include "support/row_text.hpp"
#include "support/scripted_keyboard.hpp"

namespace korv::testing {

struct ScreenFixture {
  explicit ScreenFixture(DisplayMode mode = {}, bool outputIsConsole = true,
                         bool inputIsConsole = true)
      : display(mode), system("", inputIsConsole, outputIsConsole, &keyboard),
        console(display, keyboard, system) {
    StartConsole(console);
  }

  // Places the output position directly, as earlier output would have.
  void PutCursor(int row, int column) {
    console.state.cursorRow = static_cast<std::uint8_t>(row);
    console.state.cursorColumn = static_cast<std::uint8_t>(column);
  }

  // Row texts 1..count, trailing blanks taken off.
  std::vector<std::string> Rows(int count) const {
    std::vector<std::string> rows;
    for (int row = 1; row <= count; ++row) rows.push_back(RowText(display, row));
    return rows;
  }

  bool RowHasAttribute(int row, std::uint8_t attribute) const {
    for (int column = 1; column <= display.Columns(); ++column) {
      if (display.At(row, column).attribute != attribute) return false;
    }
    return true;
  }

  Display display;
  ScriptedKeyboard keyboard;
  MemorySystem system;
  Console console;
};

// A step of console output in a table of cases.
struct EndLine {};
using OutputStep = std::variant<std::string, EndLine, std::uint8_t>;  // item, line end, char

inline void RunSteps(Console& console, const std::vector<OutputStep>& steps) {
  for (const OutputStep& step : steps) {
    if (const auto* text = std::get_if<std::string>(&step)) {
      WriteItem(console, *text);
    } else if (std::holds_alternative<EndLine>(step)) {
      NewLine(console);
    } else {
      WriteChar(console, std::get<std::uint8_t>(step));
    }
  }
}

inline std::string Repeat(char c, int count) { return std::string(static_cast<std::size_t>(count), c); }

}  // namespace korv::testing

// Taking over the display at start, giving it back at the end, colours and
// clearing.
#include <algorithm>

#include "console/screen_control.hpp"
#include "runtime/faults.hpp"

namespace korv {
namespace {

CursorShape HiddenShape(CursorShape shape) {
  shape.hidden = true;
  return shape;
}

bool InRange(std::optional<int> value, int highest) {
  return !value || (*value >= 0 && *value <= highest);
}

}  // namespace

void StartConsole(Console& console) {
  Display& display = console.display;
  const DisplayMode mode = display.Mode();
  const CursorState found = display.Cursor();

  ConsoleState state{};  // colours 7 on 0, attribute 7
  state.columns = mode.columns;
  // A graphics mode gives way to a 25-row text mode at the first operation,
  // which clears the display, so output then starts at the top.
  state.rows = mode.text ? mode.rows : 25;
  state.areaTop = 1;
  state.areaBottom = static_cast<std::uint8_t>(state.rows - 1);
  if (mode.text) {
    // Output never stands on the bottom row; PrepareDisplay scrolls the text
    // area once to make room in its last row.
    state.cursorRow = std::min(found.row, state.areaBottom);
    state.cursorColumn = found.column;
  }
  state.outputToConsole = console.system.IsConsole(kStandardOutput);
  state.cursorShown = false;
  console.state = state;
  console.inputFromConsole = console.system.IsConsole(kStandardInput);
  console.startShape = found.shape;
  console.started = false;
  display.SetCursorShape(HiddenShape(found.shape));
}

void SetUpDisplay(Console& console) {
  console.started = true;
  Display& display = console.display;
  ConsoleState& state = console.state;
  // Nothing has written to the display since StartConsole, so what is to be
  // done is read from the display itself rather than kept in more state.
  if (!display.Mode().text) {
    display.SetTextMode(state.columns);
    if (!state.cursorShown) display.SetCursorShape(HiddenShape(console.startShape));
  } else if (display.Cursor().row > state.areaBottom) {
    display.ScrollUp(state.areaTop, state.areaBottom, 1, state.columns, 1, state.attribute);
  }
  PlaceCursor(console);
}

void PlaceCursor(Console& console) {
  const ConsoleState& state = console.state;
  console.display.SetCursorPosition(state.cursorRow,
                                    std::min(state.cursorColumn, state.columns));
}

void RestoreConsole(Console& console) {
  PlaceCursor(console);
  console.display.SetCursorShape(console.startShape);
  console.state.cursorShown = !console.startShape.hidden;
}

// Where a colour out of range is reported: fixed, as the end of input's place
// is (line_editor.cpp), so that the report does not move when this file does.
constexpr Here kColourRangePlace{"screen_setup.cpp", 79};

void SetColor(Console& console, std::optional<int> foreground, std::optional<int> background) {
  if (!InRange(foreground, 31) || !InRange(background, 15)) {
    RaiseFault(kFaultIllegalFunctionCall, kColourRangePlace);
  }
  PrepareDisplay(console);
  ConsoleState& state = console.state;
  if (foreground) state.foreground = static_cast<std::uint8_t>(*foreground);
  if (background) state.background = static_cast<std::uint8_t>(*background);
  // Foreground 16 to 31 is the blinking form of 0 to 15; the attribute holds
  // eight backgrounds only.
  const int blink = state.foreground >= 16 ? 0x80 : 0;
  state.attribute =
      static_cast<std::uint8_t>(blink | (state.background % 8) << 4 | (state.foreground % 16));
}

void ClearScreen(Console& console) {
  PrepareDisplay(console);
  ConsoleState& state = console.state;
  console.display.ScrollUp(state.areaTop, state.areaBottom, 1, state.columns, 0,
                           state.attribute);
  DrawBottomRow(console);
  state.cursorRow = state.areaTop;
  state.cursorColumn = 1;
  PlaceCursor(console);
}

void DrawBottomRow(Console& console) {
  PrepareDisplay(console);
  const ConsoleState& state = console.state;
  Display& display = console.display;
  display.SetCursorPosition(state.rows, 1);
  display.WriteRepeated(' ', state.attribute, state.columns);
  if (console.labelsShown) {
    // One 8-column field per function key: its number, then blanks, so that
    // the last column of every field separates it from the next.
    const int fields = state.columns / 8;
    for (int key = 1; key <= fields; ++key) {
      const int fieldStart = (key - 1) * 8 + 1;
      if (key >= 10) {
        display.StoreCell(state.rows, static_cast<std::uint8_t>(fieldStart),
                          static_cast<std::uint8_t>('0' + key / 10), state.attribute);
        display.StoreCell(state.rows, static_cast<std::uint8_t>(fieldStart + 1),
                          static_cast<std::uint8_t>('0' + key % 10), state.attribute);
      } else {
        display.StoreCell(state.rows, static_cast<std::uint8_t>(fieldStart),
                          static_cast<std::uint8_t>('0' + key), state.attribute);
      }
    }
  }
  PlaceCursor(console);
}

}  // namespace korv

#include "console/console_system.hpp"

#include "console/screen_control.hpp"

namespace korv {

void ConsoleSystem::WriteByte(std::uint8_t byte) {
  if (console_.state.outputToConsole) {
    Teletype(byte);
  } else {
    os_.WriteByte(byte);
  }
}

void ConsoleSystem::ConsoleOut(std::uint8_t byte) {
  if (console_.state.outputToConsole) {
    Teletype(byte);
  } else {
    os_.ConsoleOut(byte);
  }
}

void ConsoleSystem::FlushKeyboard() {
  if (!console_.inputFromConsole) {
    os_.FlushKeyboard();
    return;
  }
  while (console_.keyboard.KeyWaiting()) console_.keyboard.ReadKey();
}

void ConsoleSystem::ReadKeyNoEcho() {
  if (!console_.inputFromConsole) {
    os_.ReadKeyNoEcho();
    return;
  }
  console_.keyboard.ReadKey();
}

// Unlike the console's line end, a teletype line feed may go down into the
// bottom row and scrolls the whole screen from there.
void ConsoleSystem::TeletypeLineFeed() {
  ConsoleState& state = console_.state;
  if (state.cursorRow >= state.rows) {
    console_.display.ScrollUp(1, state.rows, 1, state.columns, 1, state.attribute);
    state.cursorRow = state.rows;
  } else {
    ++state.cursorRow;
  }
}

// The teletype keeps the console's pending line end of a full row (column
// columns + 1): a carriage return then goes back to the start of that row,
// and a glyph goes to the next row instead of over the row's last character.
void ConsoleSystem::Teletype(std::uint8_t byte) {
  PrepareDisplay(console_);
  ConsoleState& state = console_.state;
  switch (byte) {
    case 7:
      os_.ConsoleOut(byte);
      return;
    case '\r':
      state.cursorColumn = 1;
      break;
    case '\n':
      TeletypeLineFeed();
      break;
    default:
      if (state.cursorColumn > state.columns) {
        state.cursorColumn = 1;
        TeletypeLineFeed();
      }
      console_.display.StoreCell(state.cursorRow, state.cursorColumn, byte, state.attribute);
      ++state.cursorColumn;
      break;
  }
  PlaceCursor(console_);
}

}  // namespace korv

#include "console/run_end.hpp"

#include "console/screen_control.hpp"
#include "runtime/catalogue.hpp"
#include "runtime/run_end_report.hpp"

namespace korv {
namespace {

constexpr std::uint8_t kBell = 7;

// Unlike the console's line end, a teletype line feed may go down into the
// bottom row and scrolls the whole screen from there.
void TeletypeLineFeed(Console& console) {
  ConsoleState& state = console.state;
  if (state.cursorRow >= state.rows) {
    console.display.ScrollUp(1, state.rows, 1, state.columns, 1, state.attribute);
    state.cursorRow = state.rows;
  } else {
    ++state.cursorRow;
  }
}

// The teletype keeps the console's pending line end of a full row (column
// columns + 1): a carriage return then goes back to the start of that row,
// and a glyph goes to the next row instead of over the row's last character.
void Teletype(Console& console, std::uint8_t byte) {
  PrepareDisplay(console);
  ConsoleState& state = console.state;
  switch (byte) {
    case kBell:
      WriteByte(console.system, byte);
      return;
    case '\r':
      state.cursorColumn = 1;
      break;
    case '\n':
      TeletypeLineFeed(console);
      break;
    default:
      if (state.cursorColumn > state.columns) {
        state.cursorColumn = 1;
        TeletypeLineFeed(console);
      }
      console.display.StoreCell(state.cursorRow, state.cursorColumn, byte, state.attribute);
      ++state.cursorColumn;
      break;
  }
  PlaceCursor(console);
}

// Discards every waiting key: those of the console's keyboard when standard
// input is the console, else the system's.
void FlushKeys(Console& console) {
  if (!console.inputFromConsole) {
    console.system.FlushKeyboard();
    return;
  }
  while (console.keyboard.KeyWaiting()) console.keyboard.ReadKey();
}

}  // namespace

void WriteEndText(Console& console, std::string_view text) {
  if (!console.state.outputToConsole) {
    console.system.Write(text);
    return;
  }
  for (const char c : text) Teletype(console, static_cast<std::uint8_t>(c));
}

int FinishRun(Console& console, const RunEnd& end) {
  if (end.code == kCodeBreak) FlushKeys(console);
  WriteEndText(console, EndReport(end));
  if (EndWaitsForKey(end) && console.inputFromConsole && console.state.outputToConsole) {
    WriteEndText(console, "\r\n");
    WriteEndText(console, CatalogueText(kKeyHitAnyKey));
    console.system.KeyWait();
    WriteEndText(console, "\r\n");
  }
  if (EndRestores(end)) RestoreConsole(console);
  return 0;
}

}  // namespace korv

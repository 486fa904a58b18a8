#include "console/finish_run.hpp"

#include "console/screen_control.hpp"
#include "runtime/catalogue.hpp"

namespace korv {
namespace {

constexpr std::uint8_t kBell = 7;

void AppendHex4(std::string& text, std::uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) text.push_back(kDigits[(value >> shift) & 0xF]);
}

// Character output keeps the console's pending line end of a full row (column
// columns + 1): a carriage return then goes back to the start of that row,
// and a glyph goes to the next row instead of over the row's last character.
// Unlike the console's line end, its line feed may go down into the bottom
// row and scrolls the whole screen from there.
void CharacterOutput(Console& console, std::uint8_t byte) {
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
      LineFeedIn(console, 1, state.rows);
      break;
    default:
      if (state.cursorColumn > state.columns) {
        state.cursorColumn = 1;
        LineFeedIn(console, 1, state.rows);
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
  if (console.inputFromConsole) {
    console.keyboard.DiscardKeys();
  } else {
    console.system.FlushKeyboard();
  }
}

// Whether the end waits for a key when both standard streams are the console:
// the faults and the break do.
bool EndWaitsForKey(const RunEnd& end) { return end.code != 0 && end.code < kCodeOldSystem; }

// Whether the end gives back what the start set up: all ends but the refusal,
// which comes before anything was set up.
bool EndRestores(const RunEnd& end) { return end.code < kCodeOldSystem; }

}  // namespace

std::string EndReport(const RunEnd& end) {
  const std::uint16_t code = end.code;
  std::string text;
  if (code == kCodeBreak) {
    text = CatalogueText(kCodeBreak);
  } else if (code != 0) {
    text = "\r\n";
    text += FaultText(code);
    if (code < kCodeOldSystem) {
      text += CatalogueText(kKeyIn);
      text += CatalogueText(kKeyModule);
      text += "KORV    ";
      text += CatalogueText(kKeyAtAddress);
      AppendHex4(text, end.where.block);
      text.push_back(':');
      AppendHex4(text, end.where.offset);
    }
    text += "\r\n";
  }
  return text;
}

void WriteEndText(Console& console, std::string_view text) {
  if (!console.state.outputToConsole) {
    console.system.Write(text);
    return;
  }
  for (const char c : text) CharacterOutput(console, static_cast<std::uint8_t>(c));
}

int FinishRun(Console& console, const RunEnd& end) {
  if (end.code == kCodeBreak) FlushKeys(console);
  WriteEndText(console, EndReport(end));
  if (EndWaitsForKey(end) && console.inputFromConsole && console.state.outputToConsole) {
    WriteEndText(console, "\r\n");
    WriteEndText(console, CatalogueText(kKeyHitAnyKey));
    // Keys typed before the prompt could be read go; one new key is taken,
    // without echo.
    console.system.Pause();
    console.keyboard.DiscardKeys();
    console.keyboard.ReadKey();
    WriteEndText(console, "\r\n");
  }
  if (EndRestores(end)) RestoreConsole(console);
  return 0;
}

}  // namespace korv

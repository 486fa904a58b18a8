// Text and line ends: into the cells of the display when standard output is
// the console, as bytes to standard output when it is not. Both sinks share
// the item rule. WriteChar, WriteChars and NewLine choose the sink; WriteItem reads the
// column of the sink in use, and on the console writes an item that fits and
// holds no control code as one run of cells.
#include <cstdint>
#include <cstring>

#include "console/screen_control.hpp"
#include "runtime/short_copy.hpp"

namespace korv {
namespace {

constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kHome = 11;
constexpr std::uint8_t kFormFeed = 12;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kCursorRight = 28;
constexpr std::uint8_t kCursorLeft = 29;
constexpr std::uint8_t kCursorUp = 30;
constexpr std::uint8_t kCursorDown = 31;

bool IsTabStop(int column) { return (column - 1) % 8 == 0; }

// The glyph goes where the cursor is; a row that is already full makes the
// line end it has kept pending first.
void ShowGlyph(Console& console, std::uint8_t code) {
  ConsoleState& state = console.state;
  if (state.cursorColumn > state.columns) NewLine(console);
  console.display.StoreCell(state.cursorRow, state.cursorColumn, code, state.attribute);
  ++state.cursorColumn;
  PlaceCursor(console);
}

void MoveRight(ConsoleState& state) {
  if (state.cursorColumn < state.columns) {
    ++state.cursorColumn;
  } else if (state.cursorRow < state.areaBottom) {
    ++state.cursorRow;
    state.cursorColumn = 1;
  }
}

void MoveLeft(ConsoleState& state) {
  if (state.cursorColumn > 1) {
    --state.cursorColumn;
  } else if (state.cursorRow > state.areaTop) {
    --state.cursorRow;
    state.cursorColumn = state.columns;
  }
}

void WriteCharToScreen(Console& console, std::uint8_t code) {
  ConsoleState& state = console.state;
  switch (code) {
    case kBell:
      WriteByte(console.system, kBell);
      return;
    case kTab:
      do {
        ShowGlyph(console, ' ');
      } while (!IsTabStop(state.cursorColumn));
      return;
    case kLineFeed:
    case kCarriageReturn:
      NewLine(console);
      return;
    case kHome:
      state.cursorRow = state.areaTop;
      state.cursorColumn = 1;
      break;
    case kFormFeed:
      ClearScreen(console);
      return;
    case kCursorRight:
      MoveRight(state);
      break;
    case kCursorLeft:
      MoveLeft(state);
      break;
    case kCursorUp:
      if (state.cursorRow > state.areaTop) --state.cursorRow;
      break;
    case kCursorDown:
      if (state.cursorRow < state.areaBottom) ++state.cursorRow;
      break;
    default:
      ShowGlyph(console, code);
      return;
  }
  PlaceCursor(console);
}

// The place of the first code below 32 from `from` on, or the text's end.
std::size_t FindControlCode(std::string_view text, std::size_t from) {
  std::size_t i = from;
  while (i < text.size() && static_cast<std::uint8_t>(text[i]) >= 32) ++i;
  return i;
}

void WriteLineEndBytes(Console& console) {
  console.state.outputColumn = 1;
  console.system.Write("\r\n");
}

// Whether a byte of the word is below 32: its high bit is set here, and no
// byte at or above 32 sets its own unless one below it does.
bool WordHoldsControlCode(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  return ((word - 32 * kOnes) & ~word & kHighBits) != 0;
}

// Eight bytes at a time, the last eight overlapping the ones before; a short
// text in two overlapping halves, or byte for byte without a loop.
[[gnu::always_inline]] inline bool HoldsControlCode(std::string_view text) {
  const char* const bytes = text.data();
  const std::size_t size = text.size();
  if (size >= 8) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i + 8 < size; i += 8) {
      std::memcpy(&word, bytes + i, sizeof word);
      if (WordHoldsControlCode(word)) return true;
    }
    std::memcpy(&word, bytes + size - 8, sizeof word);
    return WordHoldsControlCode(word);
  }
  if (size >= 4) {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::memcpy(&first, bytes, sizeof first);
    std::memcpy(&last, bytes + size - 4, sizeof last);
    return WordHoldsControlCode(static_cast<std::uint64_t>(first) << 32 | last);
  }
  if (size == 0) return false;
  // One to three bytes: the first, the middle and the last are all of them.
  const auto first = static_cast<std::uint8_t>(bytes[0]);
  const auto middle = static_cast<std::uint8_t>(bytes[size / 2]);
  const auto last = static_cast<std::uint8_t>(bytes[size - 1]);
  return (first < 32) | (middle < 32) | (last < 32);
}

// Redirected output of a text that holds control codes: the bytes leave in
// runs, a run handed on whole when a byte that is not written as it is ends
// it, and the output column is counted so that the item rule can break lines
// by the screen's width. Code 0 is not written and codes 10 and 13 become a
// line end; tab, 11 and 12 are written as they are and set the column.
[[gnu::noinline]] void WriteControlCharsToOutput(Console& console, std::string_view text) {
  ConsoleState& state = console.state;
  std::size_t runStart = 0;   // the first byte not handed on yet
  std::size_t countedTo = 0;  // the first byte not counted in the column yet
  const auto countTo = [&](std::size_t end) {
    state.outputColumn = static_cast<std::uint8_t>(state.outputColumn + (end - countedTo));
    countedTo = end;
  };
  for (std::size_t i = FindControlCode(text, 0); i < text.size();
       i = FindControlCode(text, i + 1)) {
    const auto code = static_cast<std::uint8_t>(text[i]);
    switch (code) {
      case 0:
      case kLineFeed:
      case kCarriageReturn:
        countTo(i);
        if (i > runStart) console.system.Write(text.substr(runStart, i - runStart));
        runStart = countedTo = i + 1;
        if (code != 0) WriteLineEndBytes(console);
        break;
      case kHome:
      case kFormFeed:
        state.outputColumn = 1;
        countedTo = i + 1;
        break;
      case kTab:
        countTo(i);
        state.outputColumn = static_cast<std::uint8_t>((state.outputColumn - 1) / 8 * 8 + 9);
        countedTo = i + 1;
        break;
      default:
        break;
    }
  }
  countTo(text.size());
  if (runStart < text.size()) console.system.Write(text.substr(runStart));
}

// A text without control codes, the usual one, goes out whole at once.
void WriteCharsToOutput(Console& console, std::string_view text) {
  if (HoldsControlCode(text)) return WriteControlCharsToOutput(console, text);
  ConsoleState& state = console.state;
  state.outputColumn = static_cast<std::uint8_t>(state.outputColumn + text.size());
  if (!text.empty()) console.system.Write(text);
}

// The longest text that goes out with its line end as one piece.
constexpr std::size_t kJoinedTextCapacity = kShortCopyLimit - 2;

// Redirected output of a text and the line end after it: a short text
// without control codes goes with its line end as one piece, since each piece
// costs the system as much as a few dozen bytes do.
void WriteEndedLineToOutput(Console& console, std::string_view text) {
  const std::size_t n = text.size();
  if (n > kJoinedTextCapacity || HoldsControlCode(text)) {
    WriteCharsToOutput(console, text);
    WriteLineEndBytes(console);
    return;
  }
  char piece[kJoinedTextCapacity + 2];
  CopyShort(piece, text.data(), n);
  piece[n] = '\r';
  piece[n + 1] = '\n';
  console.state.outputColumn = 1;
  console.system.Write(std::string_view(piece, n + 2));
}

// Redirected output of one operation: a line end first or not, the text, a
// line end after it or not.
void WriteLineToOutput(Console& console, bool endFirst, std::string_view text, bool endAfter) {
  if (endFirst) WriteLineEndBytes(console);
  if (endAfter) return WriteEndedLineToOutput(console, text);
  WriteCharsToOutput(console, text);
}

// The item rule: an item that does not fit on the rest of the line starts a
// new one, unless the line is still empty.
bool ItemStartsNewLineAt(const ConsoleState& state, int position, std::size_t length) {
  return static_cast<int>(length) > state.columns - position + 1 && position != 1;
}

bool ItemStartsNewLine(const ConsoleState& state, std::size_t length) {
  const int position = state.outputToConsole ? state.cursorColumn : state.outputColumn;
  return ItemStartsNewLineAt(state, position, length);
}

// On the screen an item that fits and holds no control code is stored as
// one run of cells.
[[gnu::noinline]] void WriteItemToScreen(Console& console, std::string_view text) {
  ConsoleState& state = console.state;
  const int length = static_cast<int>(text.size());
  if (ItemStartsNewLine(state, text.size())) NewLine(console);

  const bool fits = length <= state.columns - state.cursorColumn + 1;
  if (fits && !HoldsControlCode(text)) {
    for (int i = 0; i < length; ++i) {
      console.display.StoreCell(state.cursorRow, static_cast<std::uint8_t>(state.cursorColumn + i),
                                static_cast<std::uint8_t>(text[i]), state.attribute);
    }
    state.cursorColumn = static_cast<std::uint8_t>(state.cursorColumn + length);
    PlaceCursor(console);
    return;
  }
  WriteChars(console, text);
}

}  // namespace

void WriteChar(Console& console, std::uint8_t code) {
  const char c = static_cast<char>(code);
  WriteChars(console, std::string_view(&c, 1));
}

void WriteChars(Console& console, std::string_view text) {
  PrepareDisplay(console);
  if (console.state.outputToConsole) {
    for (const char c : text) WriteCharToScreen(console, static_cast<std::uint8_t>(c));
  } else {
    WriteCharsToOutput(console, text);
  }
}

void NewLine(Console& console) {
  if (!console.state.outputToConsole) {
    PrepareDisplay(console);
    WriteLineEndBytes(console);
    return;
  }
  ScreenNewLine(console);
}

void ScreenNewLine(Console& console) {
  PrepareDisplay(console);
  ConsoleState& state = console.state;
  state.cursorColumn = 1;
  // Only the text area scrolls; the bottom row keeps what it shows.
  LineFeedIn(console, state.areaTop, state.areaBottom);
  PlaceCursor(console);
}

void LineFeedIn(Console& console, std::uint8_t top, std::uint8_t bottom) {
  ConsoleState& state = console.state;
  if (state.cursorRow >= bottom) {
    console.display.ScrollUp(top, bottom, 1, state.columns, 1, state.attribute);
    state.cursorRow = bottom;
  } else {
    ++state.cursorRow;
  }
}

// Not inlined: a constant text would have the word reads of the scan checked
// against its length by some compilers, which warn.
[[gnu::noinline]] void WriteItem(Console& console, std::string_view text) {
  PrepareDisplay(console);
  ConsoleState& state = console.state;
  if (state.outputToConsole) return WriteItemToScreen(console, text);
  WriteLineToOutput(console, ItemStartsNewLine(state, text.size()), text, false);
}

void WriteNumberItem(Console& console, std::string_view text) {
  PrepareDisplay(console);
  ConsoleState& state = console.state;
  if (state.outputToConsole) return WriteItemToScreen(console, text);
  if (ItemStartsNewLine(state, text.size())) WriteLineEndBytes(console);
  state.outputColumn = static_cast<std::uint8_t>(state.outputColumn + text.size());
  console.system.Write(text);
}

void WritePrompt(Console& console, std::string_view prompt) {
  constexpr std::string_view kMark = "? ";
  ConsoleState& state = console.state;
  const std::size_t n = prompt.size();
  if (!state.outputToConsole && n <= kJoinedTextCapacity) {
    // Redirected, the two items go as one piece when neither starts a new
    // line and the prompt holds no control code.
    PrepareDisplay(console);
    const auto after = static_cast<std::uint8_t>(state.outputColumn + n);
    if (!ItemStartsNewLineAt(state, state.outputColumn, n) &&
        !ItemStartsNewLineAt(state, after, kMark.size()) && !HoldsControlCode(prompt)) {
      char piece[kJoinedTextCapacity + 2];
      CopyShort(piece, prompt.data(), n);
      piece[n] = kMark[0];
      piece[n + 1] = kMark[1];
      state.outputColumn = static_cast<std::uint8_t>(after + kMark.size());
      console.system.Write(std::string_view(piece, n + kMark.size()));
      return;
    }
  }
  WriteItem(console, prompt);
  WriteItem(console, kMark);
}

void PrintText(Console& console, std::string_view text, bool endLine) {
  if (!console.state.outputToConsole) {
    PrepareDisplay(console);
    WriteLineToOutput(console, ItemStartsNewLine(console.state, text.size()), text, endLine);
    return;
  }
  WriteItem(console, text);
  if (endLine) NewLine(console);
}

void WriteCharsEndingLine(Console& console, std::string_view text) {
  if (!console.state.outputToConsole) {
    PrepareDisplay(console);
    WriteLineToOutput(console, false, text, true);
    return;
  }
  WriteChars(console, text);
  NewLine(console);
}

}  // namespace korv

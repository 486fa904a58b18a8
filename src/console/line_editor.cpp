// ReadLine: the keys (or the bytes of redirected standard input) turned into
// edits of the line buffer, and the line drawn on the screen after each edit.
#include <algorithm>
#include <array>
#include <optional>

#include "console/console.hpp"
#include "console/line_edit.hpp"
#include "console/screen_control.hpp"
#include "runtime/faults.hpp"
#include "runtime/short_copy.hpp"

namespace korv {
namespace {

constexpr std::uint8_t kBell = 7;
constexpr int kCarriageReturn = 13;
constexpr CursorShape kOverwriteCursor{7, 7, false};  // an underline
constexpr CursorShape kInsertCursor{4, 7, false};     // the lower half of the cell

// The line's characters stand from its start position on, continuing over the
// rows below; the start row moves up as the text area scrolls, and may leave
// the screen on a text area smaller than the line.
struct Editor {
  Console& console;
  LineBuffer& line;
  bool echo = true;  // whether the line is shown on the screen at all
  int startRow = 1;
  int startColumn = 1;
};

struct ScreenPosition {
  int row = 1;
  int column = 1;  // columns + 1: just past a full row
};

ScreenPosition PositionOf(const Editor& editor, int index) {
  const int columns = editor.console.state.columns;
  const int offset = editor.startColumn - 1 + index;
  return {editor.startRow + offset / columns, offset % columns + 1};
}

// Where the screen cursor stands for a cursor index. At the end of a text
// that fills its last row exactly, the cursor stays just past that row, as
// after any output that fills a row: the next row is not taken before a
// character goes there.
ScreenPosition CursorPositionOf(const Editor& editor, int index) {
  if (index > 0 && index == editor.line.length) {
    ScreenPosition last = PositionOf(editor, index - 1);
    ++last.column;
    return last;
  }
  return PositionOf(editor, index);
}

void ScrollTextArea(Editor& editor) {
  const ConsoleState& state = editor.console.state;
  editor.console.display.ScrollUp(state.areaTop, state.areaBottom, 1, state.columns, 1,
                                  state.attribute);
  --editor.startRow;
}

void PlaceAt(Editor& editor, ScreenPosition position) {
  ConsoleState& state = editor.console.state;
  state.cursorRow =
      static_cast<std::uint8_t>(std::clamp<int>(position.row, state.areaTop, state.areaBottom));
  state.cursorColumn = static_cast<std::uint8_t>(position.column);
  PlaceCursor(editor.console);
}

void PlaceLineCursor(Editor& editor) {
  if (editor.echo) PlaceAt(editor, CursorPositionOf(editor, editor.line.cursor));
}

void MoveToEndOfText(Editor& editor) {
  if (editor.echo) PlaceAt(editor, CursorPositionOf(editor, editor.line.length));
}

void ShowCursor(Editor& editor) {
  PlaceLineCursor(editor);
  editor.console.display.SetCursorShape(editor.line.insertMode ? kInsertCursor : kOverwriteCursor);
  editor.console.state.cursorShown = true;
}

void HideCursor(Editor& editor) {
  CursorShape hidden = editor.console.startShape;
  hidden.hidden = true;
  editor.console.display.SetCursorShape(hidden);
  editor.console.state.cursorShown = false;
}

// Draws the text from the first changed position to the end, and blanks the
// positions a shorter text has left; a text growing past the last row of the
// text area scrolls it.
void Redraw(Editor& editor, const EditOutcome& outcome) {
  if (!editor.echo || outcome.firstChanged == kNothingChanged) return;
  const ConsoleState& state = editor.console.state;
  const LineBuffer& line = editor.line;
  const int end = std::max(outcome.oldLength, line.length);
  for (int index = outcome.firstChanged; index < end; ++index) {
    const bool character = index < line.length;
    ScreenPosition position = PositionOf(editor, index);
    while (character && position.row > state.areaBottom) {
      ScrollTextArea(editor);
      position = PositionOf(editor, index);
    }
    if (position.row < state.areaTop || position.row > state.areaBottom) continue;
    const std::uint8_t code = character ? line.text[static_cast<std::size_t>(index)] : ' ';
    editor.console.display.StoreCell(static_cast<std::uint8_t>(position.row),
                                     static_cast<std::uint8_t>(position.column), code,
                                     state.attribute);
  }
}

// A prompt that filled its row leaves the cursor just past the right edge;
// the line then starts at column 1 of the next row, which a blank opens.
void StepPastFullRow(Editor& editor) {
  ConsoleState& state = editor.console.state;
  if (state.cursorColumn <= state.columns) return;
  LineFeedIn(editor.console, state.areaTop, state.areaBottom);
  state.cursorColumn = 1;
  editor.console.display.StoreCell(state.cursorRow, 1, ' ', state.attribute);
  PlaceCursor(editor.console);
}

// One key, or one byte of redirected input, with the rule it stands for.
struct Typed {
  KeyRule rule;
  std::uint8_t code = 0;
  bool endOfInput = false;
};

// Keys that do nothing at all are passed over inside a group.
bool DoesNothing(const Typed& typed) {
  return !typed.endOfInput && typed.rule == KeyRule{EditAction::kNothing, ModeChange::kKept};
}

// A byte of redirected input with the rule it stands for.
Typed TypedOfByte(int byte) {
  if (byte == kEndOfInput) return Typed{{}, 0, true};
  const auto code = static_cast<std::uint8_t>(byte);
  return Typed{RuleForInputByte(code), code, false};
}

// The cursor shows only while the editor really waits for a key. A byte of
// redirected input read for a group leaves the group's bytes before it not
// used until the group's effect is shown.
Typed ReadTyped(Editor& editor, bool forGroup = false) {
  Console& console = editor.console;
  if (!console.inputFromConsole) {
    return TypedOfByte(forGroup ? console.system.ReadByteOfGroup() : console.system.ReadByte());
  }
  Key key;
  if (console.keyboard.KeyWaiting()) {
    key = console.keyboard.ReadKey();
  } else {
    ShowCursor(editor);
    key = console.keyboard.ReadKey();
    HideCursor(editor);
  }
  return Typed{RuleForKey(key), key.code, false};
}

// Redirected input is always grouped: its bytes are all there already.
bool MoreTypedAhead(Editor& editor) {
  return !editor.console.inputFromConsole || editor.console.keyboard.KeyWaiting();
}

void Show(Editor& editor, const EditOutcome& outcome) {
  if (outcome.beep) WriteByte(editor.console.system, kBell);
  Redraw(editor, outcome);
  PlaceLineCursor(editor);
}

// Takes the characters typed ahead after the first one into the same group;
// returns the key that ended the group, if one did.
std::optional<Typed> EnterGroup(Editor& editor, std::uint8_t first) {
  std::array<std::uint8_t, kGroupCapacity> group{first};
  int count = 1;
  std::optional<Typed> after;
  while (count < kGroupCapacity && MoreTypedAhead(editor)) {
    const Typed next = ReadTyped(editor, true);
    if (DoesNothing(next)) continue;
    if (next.endOfInput || next.rule.action != EditAction::kEnterCharacter) {
      after = next;
      break;
    }
    group[static_cast<std::size_t>(count++)] = next.code;
  }
  Show(editor, EnterCharacters(editor.line, group.data(), count));
  return after;
}

// The place an end of input is reported at. It is fixed rather than taken
// from this line, so that the report a redirected dialogue ends with stays the
// same in every version whatever is changed above it.
constexpr Here kEndOfInputPlace{"line_editor.cpp", 197};

// Returns whether the line is accepted.
bool HandleKey(Editor& editor, const Typed& typed) {
  Console& console = editor.console;
  if (typed.endOfInput) {
    MoveToEndOfText(editor);
    RaiseFault(kFaultInputPastEnd, kEndOfInputPlace);
  }
  const EditOutcome outcome = ApplyRule(editor.line, typed.rule, typed.code);
  if (outcome.broken) {
    MoveToEndOfText(editor);
    BreakEnd();
  }
  if (outcome.toggleLabels) {
    console.labelsShown = !console.labelsShown;
    DrawBottomRow(console);
  }
  if (outcome.accepted) {
    MoveToEndOfText(editor);
    return true;
  }
  Show(editor, outcome);
  return false;
}

// The characters of a group at the end of a line read unshown, in the usual
// case (overwrite mode, the cursor at the end, room left) as EnterCharacters
// enters them, without its call.
void EnterUnshownGroup(LineBuffer& line, const std::uint8_t* characters, int count,
                       System& system) {
  if (line.insertMode || line.cursor != line.length || line.length + count > kLineCapacity) {
    if (EnterCharacters(line, characters, count).beep) WriteByte(system, kBell);
    return;
  }
  static_assert(kGroupCapacity <= kShortCopyLimit);
  CopyShort(line.text.data() + line.length, characters, static_cast<std::size_t>(count));
  line.length += count;
  line.cursor = line.length;
  line.text[static_cast<std::size_t>(line.length)] = 0;
}

// Both standard streams redirected: the line is shown nowhere and its bytes
// are all there already, so they are taken straight from the system in the
// same groups, read the same way, as the shown line takes them.
//
// The usual bytes are told apart first: a byte from 32 on is a character,
// and a carriage return accepts the line as HandleKey does (insert mode off,
// and nothing to show).
void ReadUnshownLine(Editor& editor) {
  System& system = editor.console.system;
  int byte = system.ReadByte();
  for (;;) {
    if (byte < 32) {
      if (byte == kCarriageReturn) {
        editor.line.insertMode = false;
        return;
      }
      const Typed typed = TypedOfByte(byte);
      if (typed.endOfInput || typed.rule.action != EditAction::kEnterCharacter) {
        if (HandleKey(editor, typed)) return;
        byte = system.ReadByte();
        continue;
      }
    }
    std::array<std::uint8_t, kGroupCapacity> group;
    group[0] = static_cast<std::uint8_t>(byte);
    int count = 1;
    bool ended = false;  // a byte that is no character ended the group: byte
    while (count < kGroupCapacity) {
      byte = system.ReadByteOfGroup();
      if (byte >= 32) {
        group[static_cast<std::size_t>(count++)] = static_cast<std::uint8_t>(byte);
        continue;
      }
      const Typed typed = TypedOfByte(byte);
      if (DoesNothing(typed)) continue;
      if (typed.endOfInput || typed.rule.action != EditAction::kEnterCharacter) {
        ended = true;
        break;
      }
      group[static_cast<std::size_t>(count++)] = typed.code;
    }
    EnterUnshownGroup(editor.line, group.data(), count, system);
    if (!ended) byte = system.ReadByte();
  }
}

// The line echoed on the screen as typed.
[[gnu::noinline]] void ReadShownLine(Console& console) {
  Editor editor{console, console.line, true};
  PrepareDisplay(console);
  StepPastFullRow(editor);
  editor.startRow = console.state.cursorRow;
  editor.startColumn = console.state.cursorColumn;

  std::optional<Typed> next;
  for (;;) {
    const Typed typed = next ? *next : ReadTyped(editor);
    next.reset();
    if (!typed.endOfInput && typed.rule.action == EditAction::kEnterCharacter) {
      next = EnterGroup(editor, typed.code);
      continue;
    }
    if (HandleKey(editor, typed)) return;
  }
}

}  // namespace

void ReadLine(Console& console) {
  StartLine(console.line);
  // With both standard streams redirected the line is not shown anywhere
  // while it is read; otherwise it is echoed on the screen as typed.
  if (console.inputFromConsole || console.state.outputToConsole) return ReadShownLine(console);
  Editor editor{console, console.line, false};
  ReadUnshownLine(editor);
}

}  // namespace korv

// The console: the PC text screen and keyboard as the dialogue uses them.
// One Console is made by the program's entry (or by a test) and passed down.
//
// Below the game, above the grid: it writes every text into the cell grid
// (display.hpp), reads keys from a Keyboard, and reaches the operating system
// (runtime/system.hpp) for redirected streams. It never knows whether the grid
// is shown on a terminal, in a browser or nowhere.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/display.hpp"
#include "console/keyboard.hpp"
#include "numeric/single.hpp"
#include "runtime/system.hpp"

namespace korv {

struct ConsoleState {
  std::uint8_t columns = 80;
  std::uint8_t rows = 25;
  std::uint8_t areaTop = 1;
  std::uint8_t areaBottom = 24;
  std::uint8_t cursorRow = 1;
  std::uint8_t cursorColumn = 1;  // columns + 1: the row is full, the next character wraps
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  std::uint8_t attribute = 7;
  bool outputToConsole = true;
  std::uint8_t outputColumn = 1;  // column count of redirected standard output
  bool cursorShown = false;
};

// The line being edited: at most 255 characters and a terminating zero.
inline constexpr int kLineCapacity = 255;
struct LineBuffer {
  std::array<std::uint8_t, kLineCapacity + 1> text{};
  int length = 0;
  int cursor = 0;
  bool insertMode = false;
  std::string_view View() const {
    return {reinterpret_cast<const char*>(text.data()), static_cast<std::size_t>(length)};
  }
};

struct Console {
  Console(Display& display, Keyboard& keyboard, System& system)
      : display(display), keyboard(keyboard), system(system) {}
  Display& display;
  Keyboard& keyboard;
  System& system;
  ConsoleState state{};
  bool inputFromConsole = true;
  bool labelsShown = false;       // the function-key label line on the bottom row
  CursorShape startShape{};       // the cursor as found at start, given back at the end
  bool started = false;           // the first console operation has set the display up
  LineBuffer line{};
};

// Takes over the display as it is found, and settles once whether standard
// input and standard output are the console.
void StartConsole(Console& console);
// Shows the cursor again in its start shape at the output position.
void RestoreConsole(Console& console);

// Screen set-up and text output.
// The border colour is the palette's on the display korv draws on, and the
// game never passes one: SetColor takes the two colours only.
void SetColor(Console& console, std::optional<int> foreground, std::optional<int> background);
void ClearScreen(Console& console);
void PrintText(Console& console, std::string_view text, bool endLine);
void WriteItem(Console& console, std::string_view text);
// WriteItem for a text that holds no control code, such as a number's.
void WriteNumberItem(Console& console, std::string_view text);
// The prompt of a question and its "? ", each an item.
void WritePrompt(Console& console, std::string_view prompt);
void WriteChar(Console& console, std::uint8_t code);
// Each byte as WriteChar writes it; to redirected output in runs of bytes.
void WriteChars(Console& console, std::string_view text);
// WriteChars, then NewLine.
void WriteCharsEndingLine(Console& console, std::string_view text);
void NewLine(Console& console);
// A line end on the display only, wherever standard output goes: that of an
// accepted answer while output is redirected.
void ScreenNewLine(Console& console);
// Draws the bottom row: the function-key labels while they are shown, else blanks.
void DrawBottomRow(Console& console);

// Numbers: the sign position, at most seven significant digits, one blank after.
void PrintNumber(Console& console, Single value);

// Reads one edited line into console.line; returns when Enter is accepted.
void ReadLine(Console& console);

// A check the caller adds to the number rules: the message of a refusal, or
// nullptr when the value is accepted.
using AnswerCheck = const char* (*)(Single value);

// Shows the prompt, "?" and a blank, reads a line and converts it; refused
// answers are answered with "Redo from start" and the question is asked again.
Single InputNumber(Console& console, std::string_view prompt, AnswerCheck check = nullptr);

}  // namespace korv

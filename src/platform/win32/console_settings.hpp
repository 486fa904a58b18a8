// What the run changes in the console and gives back at every end: the modes
// of its keyboard and its screen buffer, the cursor and the colours of the
// text that others write.
//
// The code pages stay as the user has them. The cells go in as UTF-16
// (WriteConsoleOutputW) and the keys come as UTF-16 (ReadConsoleInputW), so
// no path of the run depends on them; a switch would change the font and the
// window of the classic console on a system with a double-byte code page,
// and a program killed from outside could not set it back. A raster font
// shows the cells through the output code page: there the user's own code
// page decides which of the PC's glyphs show (docs/windows.md).
#pragma once

#include <windows.h>

namespace korv::win32 {

// The handles taken; nullptr where the run has no keyboard or no screen.
struct ConsoleHandles {
  HANDLE keyboard = nullptr;
  HANDLE screen = nullptr;
};

struct ConsoleSettings {
  bool haveKeyboard = false;
  DWORD keyboardMode = 0;
  bool haveScreen = false;
  DWORD screenMode = 0;
  CONSOLE_CURSOR_INFO cursor{};
  WORD attributes = 0;
};

// The keyboard's mode during the run: key events one at a time with no echo
// and no line editing of the console's own, Ctrl-C as a key (processed input
// off), window size changes reported, no mouse events and no terminal
// sequences for keys, and no quick edit: with it, the click that brings the
// window to the front starts a selection, which stops the drawing and takes
// the next Enter. Insert as found.
DWORD RunKeyboardMode(DWORD found);
// The screen buffer's mode during the run: as found, with processed output,
// so that the bell written to it sounds (the end texts are cells).
DWORD RunScreenMode(DWORD found);

// The settings as the console has them now.
ConsoleSettings ReadSettings(const ConsoleHandles& handles);
// Puts the settings into the console.
void WriteSettings(const ConsoleHandles& handles, const ConsoleSettings& settings);
// What the run sets: the keyboard's and the screen buffer's run modes; the
// cursor and colours stay (the screen draws its own cursor from the grid).
ConsoleSettings RunSettings(const ConsoleSettings& found);

}  // namespace korv::win32

// What the run changes in the console and gives back at every end: the modes
// of its keyboard and its screen buffer, the code pages, the cursor and the
// colours of the text that others write.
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
  UINT inputCodePage = 0;
  UINT outputCodePage = 0;
};

// The code page of the PC character set, the console's during the run: a
// raster font then shows the PC's glyphs.
inline constexpr UINT kPcCodePage = 437;

// The keyboard's mode during the run: key events one at a time with no echo
// and no line editing of the console's own, Ctrl-C as a key (processed input
// off), window size changes reported, no mouse events and no terminal
// sequences for keys; quick edit and insert as found.
DWORD RunKeyboardMode(DWORD found);

// The settings as the console has them now.
ConsoleSettings ReadSettings(const ConsoleHandles& handles);
// Puts the settings into the console.
void WriteSettings(const ConsoleHandles& handles, const ConsoleSettings& settings);
// What the run sets: the keyboard's run mode and the PC code page; the
// screen buffer's mode, cursor and colours stay (the screen draws its own
// cursor from the grid).
ConsoleSettings RunSettings(const ConsoleSettings& found);

}  // namespace korv::win32

/*
 * Reads the console's modes, cursor and colours, derives the run's from them and writes either
 * set: Take writes the derived set, GiveBack the one found.
 */
#include "platform/win32/console_settings.hpp"

namespace korv::win32 {

DWORD RunKeyboardMode(DWORD found) {
  const DWORD kept = found & ENABLE_INSERT_MODE;
  // Quick edit goes off only because the extended flag comes with its cleared bit; found 0x1F7
  // gives 0xA8.
  return kept | ENABLE_EXTENDED_FLAGS | ENABLE_WINDOW_INPUT;
}

DWORD RunScreenMode(DWORD found) { return found | ENABLE_PROCESSED_OUTPUT; }

ConsoleSettings ReadSettings(const ConsoleHandles& handles) {
  ConsoleSettings settings;
  if (handles.keyboard != nullptr) {
    settings.haveKeyboard = GetConsoleMode(handles.keyboard, &settings.keyboardMode);
  }
  if (handles.screen != nullptr) {
    settings.haveScreen = GetConsoleMode(handles.screen, &settings.screenMode);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (settings.haveScreen && GetConsoleScreenBufferInfo(handles.screen, &info)) {
      settings.attributes = info.wAttributes;
    }
    if (settings.haveScreen && !GetConsoleCursorInfo(handles.screen, &settings.cursor)) {
      // A zeroed cursor would be refused when written back, as its size must be 1 to 100.
      settings.cursor = CONSOLE_CURSOR_INFO{25, TRUE};
    }
  }
  return settings;
}

void WriteSettings(const ConsoleHandles& handles, const ConsoleSettings& settings) {
  // A part whose mode could not be read is left untouched.
  if (settings.haveKeyboard) SetConsoleMode(handles.keyboard, settings.keyboardMode);
  if (settings.haveScreen) {
    SetConsoleMode(handles.screen, settings.screenMode);
    SetConsoleCursorInfo(handles.screen, &settings.cursor);
    SetConsoleTextAttribute(handles.screen, settings.attributes);
  }
}

ConsoleSettings RunSettings(const ConsoleSettings& found) {
  // The copy keeps both have flags, so modes derived for an absent handle are never written.
  ConsoleSettings run = found;
  run.keyboardMode = RunKeyboardMode(found.keyboardMode);
  run.screenMode = RunScreenMode(found.screenMode);
  return run;
}

}  // namespace korv::win32

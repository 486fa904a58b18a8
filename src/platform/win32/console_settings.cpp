/*
 * Reads the console's settings, derives those of the run and writes either set back through the
 * same function. What could not be read is marked by a false have flag or a code page of 0, and
 * WriteSettings leaves those parts of the console alone.
 */
#include "platform/win32/console_settings.hpp"

namespace korv::win32 {

DWORD RunKeyboardMode(DWORD found) {
  // Quick edit and insert are honoured only together with ENABLE_EXTENDED_FLAGS, so that flag is
  // set with them.
  const DWORD kept = found & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE);
  return kept | ENABLE_EXTENDED_FLAGS | ENABLE_WINDOW_INPUT;
}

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
      // WriteSettings sets the cursor whenever haveScreen is true, and the console refuses a size
      // of 0, so a usable cursor stands in.
      settings.cursor = CONSOLE_CURSOR_INFO{25, TRUE};
    }
  }
  // The code pages belong to the console and not to a handle, so either handle is enough.
  if (settings.haveKeyboard || settings.haveScreen) {
    settings.inputCodePage = GetConsoleCP();
    settings.outputCodePage = GetConsoleOutputCP();
  }
  return settings;
}

void WriteSettings(const ConsoleHandles& handles, const ConsoleSettings& settings) {
  if (settings.haveKeyboard) SetConsoleMode(handles.keyboard, settings.keyboardMode);
  if (settings.haveScreen) {
    SetConsoleMode(handles.screen, settings.screenMode);
    SetConsoleCursorInfo(handles.screen, &settings.cursor);
    SetConsoleTextAttribute(handles.screen, settings.attributes);
  }
  if (settings.inputCodePage != 0 && GetConsoleCP() != settings.inputCodePage) {
    SetConsoleCP(settings.inputCodePage);
  }
  if (settings.outputCodePage != 0 && GetConsoleOutputCP() != settings.outputCodePage) {
    SetConsoleOutputCP(settings.outputCodePage);
  }
}

ConsoleSettings RunSettings(const ConsoleSettings& found) {
  ConsoleSettings run = found;
  // Computed even without a keyboard; haveKeyboard then keeps it from being written.
  run.keyboardMode = RunKeyboardMode(found.keyboardMode);
  if (found.inputCodePage != 0) run.inputCodePage = kPcCodePage;
  if (found.outputCodePage != 0) run.outputCodePage = kPcCodePage;
  return run;
}

}  // namespace korv::win32

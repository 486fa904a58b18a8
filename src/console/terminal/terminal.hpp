// The PC display and keyboard on a Unix terminal. The cells live in memory;
// before the program waits for a key, pauses or ends, the terminal is brought
// up to date (Sync). The keyboard is read in raw mode and its escape
// sequences become PC keys. Every end gives the terminal back as it was, the
// last picture left on it: the normal end, exit, and the fatal signals.
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <string>

#include <termios.h>

#include "console/display.hpp"
#include "console/memory_display.hpp"
#include "console/terminal/key_decoder.hpp"
#include "console/terminal/screen_renderer.hpp"
#include "console/terminal/terminal_kind.hpp"

namespace korv::terminal {

// How long a bare Esc is held back to see whether a sequence follows it.
inline constexpr std::chrono::milliseconds kEscapeWait{40};

class TerminalConsole : public Display, public Keyboard {
 public:
  // inputFd: the terminal the keys come from, or -1; outputFd: the terminal
  // drawn on, or -1 (the display then lives in memory only).
  TerminalConsole(int inputFd, int outputFd, TerminalKind kind, DisplayMode mode);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // Display.
  DisplayMode QueryMode() override { return wanted_.QueryMode(); }
  void SetTextMode(std::uint8_t columns) override;
  void StoreCell(std::uint8_t row, std::uint8_t column, std::uint8_t character,
                 std::uint8_t attribute) override;
  void ScrollUp(std::uint8_t top, std::uint8_t bottom, std::uint8_t left, std::uint8_t right,
                std::uint8_t count, std::uint8_t fill) override;
  void WriteRepeated(std::uint8_t character, std::uint8_t attribute,
                     std::uint16_t count) override;
  void SetCursorPosition(std::uint8_t row, std::uint8_t column) override;
  void SetCursorShape(const CursorShape& shape) override;
  CursorState ReadCursor() override { return wanted_.ReadCursor(); }
  // A terminal has no border, and its palette is its own: the sixteen PC
  // colours are given by the colour codes drawn.
  void SetBorder(std::uint8_t) override {}
  void SetStandardPalette() override {}

  // Keyboard.
  bool KeyWaiting() override;
  // Waits for a key; the terminal is brought up to date first. With no
  // keyboard, or once the terminal has gone away, the key is Ctrl-Break, so
  // the run ends instead of waiting for ever.
  Key ReadKey() override;

  // Brings the terminal up to date with the cells.
  void Sync();
  // Discards every key typed ahead, and those still in the terminal.
  void DiscardKeys();
  // Sync, then a short pause.
  void Pause();
  // Sync, then gives the terminal back: colours, scroll region, cursor shape
  // and visibility, terminal settings. Safe to call more than once.
  void Restore();

  // The output terminal was opened for the console and is closed with it.
  void OwnOutput(bool owns) { ownsOutput_ = owns; }

 private:
  void TakeTerminal();
  void InstallSignalHandlers();
  void HandleSignalFlags();
  void WriteOut(const std::string& bytes);
  // Reads what the terminal has sent, waiting at most timeoutMs (-1: for
  // ever, unless a signal wakes it); the count of bytes read, -1 once the
  // terminal has gone away.
  int ReadInput(int timeoutMs);
  void DecodeKeys(bool escapeWaitOver);
  // Takes every byte already sent and turns it into keys; a bare Esc held
  // for the whole wait becomes the Esc key.
  void ReadAvailable();

  int inputFd_;
  int outputFd_;
  TerminalKind kind_;
  MemoryDisplay wanted_;
  ScreenRenderer renderer_;
  KeyDecoder decoder_;
  std::deque<Key> keys_;
  std::chrono::steady_clock::time_point escapeSince_{};
  bool inputGone_ = false;
  bool restored_ = false;
  bool ownsOutput_ = false;
  bool handlersInstalled_ = false;
};

// Opens the console of this process: the keyboard on standard input when it
// is a terminal, the screen on standard output when it is one (or on the
// terminal of standard input when only that is one). Neither a terminal: the
// display is in memory only and no terminal is touched. The size is taken
// from the window at start: 80 columns when it has at least 80, else 40, and
// all its rows (2 to 255). Raw mode is set only when the keyboard is the
// terminal, so that with input redirected the terminal's own Ctrl-C stays.
std::unique_ptr<TerminalConsole> OpenTerminal(bool inputIsTerminal, bool outputIsTerminal);

// The display size for a terminal window of this size.
DisplayMode ModeForWindow(int windowRows, int windowColumns);

}  // namespace korv::terminal

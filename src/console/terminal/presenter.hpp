// A real terminal as the PC display and keyboard. The console writes into
// the cell grid; the presenter brings the terminal up to date from it
// (Present) where the program waits for a key, pauses or ends: only the
// cells that changed, a scroll of the text area as a scroll of the terminal.
// The keys come from the terminal as bytes, and its escape sequences become
// PC keys. Restore gives the terminal back with the last picture left on it.
//
// The presenter does not know what the terminal is: a TerminalLink carries
// its bytes (a POSIX tty in tty_link.hpp, or the browser page's terminal).
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

#include "console/display.hpp"
#include "console/keyboard.hpp"
#include "console/terminal/key_decoder.hpp"
#include "console/terminal/screen_renderer.hpp"
#include "console/terminal/terminal_kind.hpp"
#include "console/terminal/terminal_link.hpp"

namespace korv::terminal {

// How long a bare Esc is held back to see whether a sequence follows it.
inline constexpr std::chrono::milliseconds kEscapeWait{40};
// How long, from its questions at the start, the terminal has to answer
// them: its answers are recognised however they are split across reads
// within it (over a slow link the pieces come far more than the Esc wait
// apart), and the end of a run waits until then for answers not yet in, so
// that none is left for the next program to read as typed text.
inline constexpr std::chrono::milliseconds kAnswerWait{1000};

// Where the presenter reads the time of its short waits: the steady clock,
// or a test's own, which moves only when the test moves it.
using PresenterClock = std::function<std::chrono::steady_clock::time_point()>;

class TerminalPresenter : public Keyboard {
 public:
  // Takes the terminal of the link at once, and gives it back at Restore or
  // when destroyed.
  TerminalPresenter(Display& grid, TerminalLink& link, TerminalKind kind,
                    PresenterClock now = std::chrono::steady_clock::now);
  ~TerminalPresenter() override;
  TerminalPresenter(const TerminalPresenter&) = delete;
  TerminalPresenter& operator=(const TerminalPresenter&) = delete;

  bool KeyWaiting() override;
  // Waits for a key; the terminal is brought up to date first. With no
  // keyboard, or once the terminal has gone away, the key is Ctrl-Break, so
  // the run ends instead of waiting for ever.
  Key ReadKey() override;

  // Brings the terminal up to date with the grid.
  void Present();
  // Discards every key typed ahead, and those still in the terminal.
  void DiscardKeys() override;
  // Present, then gives the terminal back: colours, scroll region, cursor
  // shape and visibility, terminal settings. Safe to call more than once.
  void Restore();

 private:
  void HandleEvents();
  // What is held has waited its whole wait: a bare Esc the Esc wait, and
  // the start of an answer the answers' wait. It is keys now.
  bool EscapeWaitOver() const;
  // The time to the end of the wait for what is held, in whole milliseconds
  // (at least 1); -1 when nothing held waits for a time.
  int WaitLeftMs() const;
  // Once the answers' time is up, what is held of them is decided and
  // nothing more is awaited.
  void EndAnswerWaitWhenOver();
  // Reads what the terminal has sent, waiting at most timeoutMs (-1: for
  // ever, unless a signal wakes it); the count of bytes read, -1 once the
  // terminal has gone away.
  int ReadInput(int timeoutMs);
  void DecodeKeys(bool escapeWaitOver);
  // Takes every byte already sent and turns it into keys; a bare Esc held
  // for the whole wait becomes the Esc key.
  void ReadAvailable();
  // Waits, until the answers' time is up, for the answers to the questions
  // asked at start that are not in yet.
  void AwaitAnswer();

  Display& grid_;
  TerminalLink& link_;
  PresenterClock now_;
  ScreenRenderer renderer_;
  KeyDecoder decoder_;
  std::deque<Key> keys_;
  std::chrono::steady_clock::time_point escapeSince_{};
  bool inputGone_ = false;
  bool restored_ = false;
  std::chrono::steady_clock::time_point answerDeadline_{};
  std::optional<int> toldStyle_;
};

}  // namespace korv::terminal

#include "console/terminal/presenter.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace korv::terminal {

TerminalPresenter::TerminalPresenter(Display& grid, TerminalLink& link, TerminalKind kind,
                                     PresenterClock now)
    : grid_(grid),
      link_(link),
      now_(std::move(now)),
      renderer_(kind, grid.Rows(), grid.Columns()),
      decoder_(kind.utf8) {
  int rows = 0;
  int columns = 0;
  if (link_.HasScreen() && link_.WindowSize(rows, columns)) renderer_.SetWindowSize(rows, columns);
  // The terminal is asked for its cursor style only where its answer is read
  // here, and not left for the next program to read as typed text.
  if (link_.HasScreen() && link_.HasKeyboard() && link_.OutlivesRun() && !kind.linuxConsole) {
    renderer_.AskCursorStyle();
    decoder_.AwaitAnswers(true);
    answerDeadline_ = now_() + kAnswerWait;
  }
  link_.Take(renderer_.RestoreBytes());
  renderer_.SetLineFeedReturns(link_.LineFeedReturns());
}

TerminalPresenter::~TerminalPresenter() { Restore(); }

void TerminalPresenter::HandleEvents() {
  const LinkEvents events = link_.TakeEvents();
  if (events.continued) {
    renderer_.Restored();
    renderer_.Forget();
  }
  int rows = 0;
  int columns = 0;
  const DisplayMode mode = grid_.Mode();
  if (mode.rows != renderer_.Rows() || mode.columns != renderer_.Columns()) {
    // A new text mode: a new picture of its size.
    renderer_.SetDisplaySize(mode.rows, mode.columns);
    if (link_.WindowSize(rows, columns)) renderer_.SetWindowSize(rows, columns);
  } else if (events.resized && link_.WindowSize(rows, columns)) {
    renderer_.SetWindowSize(rows, columns);
  }
}

void TerminalPresenter::Present() {
  if (!link_.HasScreen() || restored_) return;
  HandleEvents();
  const Display::ScrollLog log = grid_.TakeScrolls();
  std::string bytes;
  renderer_.Render(grid_, log, bytes);
  link_.Send(bytes);
}

int TerminalPresenter::ReadInput(int timeoutMs) {
  if (!link_.HasKeyboard() || inputGone_) return -1;
  char bytes[256];
  const int n = link_.Receive(bytes, sizeof bytes, timeoutMs);
  if (n < 0) {
    inputGone_ = true;
    return -1;
  }
  if (n > 0) {
    // What was held for its whole wait is decided before what came after it
    // (korv may read the next key only a while after the wait has passed):
    // an Esc held for the Esc wait is the Esc key, whatever follows it.
    EndAnswerWaitWhenOver();
    if (EscapeWaitOver()) DecodeKeys(true);
    // The Linux console sends Ctrl-Left as Left, and so on: which modifier
    // keys are held is asked of the console as the key comes.
    decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(n)), link_.HeldModifiers());
    // Where each read ends with a whole key, nothing held waits for more: an
    // Esc alone is the Esc key at once.
    if (link_.KeysComeWhole()) DecodeKeys(true);
    if (decoder_.HoldsBareEscape()) escapeSince_ = now_();
  }
  return n;
}

void TerminalPresenter::DecodeKeys(bool escapeWaitOver) {
  while (const std::optional<Key> key = decoder_.Next(escapeWaitOver)) keys_.push_back(*key);
  const std::optional<int> style = decoder_.CursorStyle();
  if (style && style != toldStyle_) {
    // The end puts back the cursor the terminal had.
    toldStyle_ = style;
    renderer_.SetTerminalCursorStyle(*style);
    link_.UpdateRestoreBytes(renderer_.RestoreBytes());
  }
}

bool TerminalPresenter::EscapeWaitOver() const {
  if (decoder_.HoldsAnswerStart()) return now_() >= answerDeadline_;
  return decoder_.HoldsBareEscape() && now_() - escapeSince_ >= kEscapeWait;
}

int TerminalPresenter::WaitLeftMs() const {
  std::chrono::steady_clock::duration left{};
  if (decoder_.HoldsAnswerStart()) {
    left = answerDeadline_ - now_();
  } else if (decoder_.HoldsBareEscape()) {
    left = kEscapeWait - (now_() - escapeSince_);
  } else {
    return -1;
  }
  return static_cast<int>(
      std::max<long long>(1, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
}

void TerminalPresenter::EndAnswerWaitWhenOver() {
  if (!decoder_.AwaitingAnswers() || now_() < answerDeadline_) return;
  DecodeKeys(decoder_.HoldsAnswerStart());
  decoder_.AwaitAnswers(false);
}

void TerminalPresenter::AwaitAnswer() {
  // The terminal answers within its time or not at all (the link may be a
  // pty nobody reads from); keys typed meanwhile go with the run.
  while (decoder_.AwaitingAnswers() && !inputGone_) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(answerDeadline_ - now_());
    if (left.count() <= 0) break;
    if (ReadInput(static_cast<int>(left.count())) < 0) break;
    DecodeKeys(false);
  }
  decoder_.AwaitAnswers(false);
}

void TerminalPresenter::ReadAvailable() {
  while (ReadInput(0) > 0) {
  }
  EndAnswerWaitWhenOver();
  DecodeKeys(false);
  if (keys_.empty() && EscapeWaitOver()) DecodeKeys(true);
}

bool TerminalPresenter::KeyWaiting() {
  if (keys_.empty() && link_.HasKeyboard()) ReadAvailable();
  return !keys_.empty();
}

Key TerminalPresenter::ReadKey() {
  constexpr Key kBreak{0, 0};
  if (!link_.HasKeyboard()) return kBreak;
  for (;;) {
    if (!keys_.empty()) {
      const Key key = keys_.front();
      keys_.pop_front();
      return key;
    }
    ReadAvailable();
    if (!keys_.empty()) continue;
    if (inputGone_) return kBreak;
    Present();
    ReadInput(WaitLeftMs());
  }
}

void TerminalPresenter::DiscardKeys() {
  if (!link_.HasKeyboard()) return;
  // What the terminal answered is taken first; the keys go.
  while (ReadInput(0) > 0) {
  }
  DecodeKeys(false);
  link_.DiscardInput();
  while (ReadInput(0) > 0) {
  }
  DecodeKeys(false);
  // An answer begun stays held for its rest, which is no key either.
  decoder_.ClearKeys();
  keys_.clear();
}

void TerminalPresenter::Restore() {
  if (restored_) return;
  if (!link_.HasKeyboard() && !link_.HasScreen()) {
    restored_ = true;
    return;
  }
  Present();
  if (decoder_.AwaitingAnswers() && link_.HasKeyboard()) AwaitAnswer();
  link_.GiveBack();
  renderer_.Restored();
  restored_ = true;
}

}  // namespace korv::terminal

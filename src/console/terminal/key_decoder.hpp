// Turns the bytes a terminal sends for key presses into PC keys (character
// code and scan code). It knows no clock: the caller says when the short wait
// that tells a lone Esc from the start of a sequence has passed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/key_scans.hpp"
#include "console/keyboard.hpp"

namespace korv::terminal {

class KeyDecoder {
 public:
  // utf8: the terminal sends characters as UTF-8; otherwise every byte from
  // 128 up is a Latin-1 character.
  explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

  // heldModifiers: the modifier keys held while the bytes came, where the
  // terminal sends the same bytes with them or without (the Linux console):
  // its editing, cursor and function keys, and Shift-Tab, take them.
  void Feed(std::string_view bytes, int heldModifiers = 0) {
    pending_.append(bytes);
    heldModifiers_ = heldModifiers;
  }

  // The next whole key, or nothing while the bytes held are only the start of
  // one. Sequences and characters that stand for no PC key are dropped whole.
  // escapeWaitOver: the wait for the rest of a sequence after a bare Esc has
  // passed, so a lone Esc (or Esc Esc) held now is the Esc key; for an
  // answer's start held while answers are awaited, the answers' wait.
  std::optional<Key> Next(bool escapeWaitOver);

  // Whether what is held is a bare Esc (or Esc Esc), or the unfinished start
  // of a terminal's answer, which only the short wait tells from the start of
  // a sequence or from keys. Once "Esc [" or "Esc O" is held the
  // decoder waits for the final byte instead, however long it takes (but
  // for "Esc [ ?", which no key sends: the device attributes).
  bool HoldsBareEscape() const;

  // While korv awaits the answers to its questions, the start of an answer
  // (a bare Esc included) is held for the answers' own wait, however it is
  // split across reads, instead of the short one; an answer begun that then
  // breaks its form, grows past its bound or is not finished when that wait
  // is over is the terminal's and is dropped, and the bytes after it are
  // keys. The device attributes, the last answer, end the waiting.
  void AwaitAnswers(bool awaiting) { awaitingAnswers_ = awaiting; }
  bool AwaitingAnswers() const { return awaitingAnswers_; }
  // Whether what is held is the start of an answer that waits for the
  // answers' wait (Next's escapeWaitOver then says that wait is over).
  bool HoldsAnswerStart() const;

  // The cursor style the terminal reported (the number of "CSI n SP q"),
  // once its answer has come in among the keys.
  std::optional<int> CursorStyle() const { return cursorStyle_; }
  // Whether the terminal's device attributes came in (they are no key
  // either); the terminal answers in order, so what it answers before them
  // has come too.
  bool DeviceAnswered() const { return deviceAnswered_; }

  // Clears what is held unless it is an answer begun, whose rest is still to
  // come (a bare Esc is not kept: it may as well be the Esc key).
  void ClearKeys() {
    if (!HoldsAnswerStart() || pending_ == "\x1b") pending_.clear();
  }

 private:
  // What one attempt at the front of the held bytes gives.
  struct Step {
    enum Kind { kNeedMore, kKey, kDrop, kReport, kAnswered } kind = kNeedMore;
    Key key{};
    std::size_t length = 0;  // bytes taken for a key or dropped
  };
  Step Decode(bool escapeWaitOver) const;
  Step DecodeEscape(bool escapeWaitOver) const;
  // "Esc [" or "Esc O" and what follows, from start (the introducer);
  // modifiers: those of an Esc before it (Alt) and those held.
  Step DecodeSequence(std::size_t start, int modifiers, bool escapeWaitOver) const;
  Step DecodeCharacter() const;
  Step DecodeReport(bool escapeWaitOver) const;
  Step DecodeDeviceAnswer(bool escapeWaitOver) const;
  void TakeReport(std::string_view report);

  bool utf8_;
  std::string pending_;
  int heldModifiers_ = 0;
  std::optional<int> cursorStyle_;
  bool deviceAnswered_ = false;
  bool awaitingAnswers_ = false;
};

}  // namespace korv::terminal

// A POSIX tty as the presenter's terminal: raw mode while taken, the signal
// handlers that give it back, and the wait for input that a signal can wake.
#pragma once

#include <memory>

#include "console/terminal/terminal_link.hpp"

namespace korv::posix {

// How the terminal's line mode turned the line ends typed ahead.
struct TypedAheadTurn {
  bool lineFeedWasEnter = false;  // a line feed queued was typed as Enter
  bool enterWasLineFeed = false;  // a carriage return queued was typed as Ctrl-J
};

class TtyLink : public terminal::TerminalLink {
 public:
  // inputFd: the terminal the keys come from, or -1; outputFd: the terminal
  // drawn on, or -1. ownsOutput: outputFd was opened for the link and is
  // closed with it.
  TtyLink(int inputFd, int outputFd, bool ownsOutput = false);
  ~TtyLink() override;
  TtyLink(const TtyLink&) = delete;
  TtyLink& operator=(const TtyLink&) = delete;

  bool HasScreen() const override { return outputFd_ >= 0; }
  bool HasKeyboard() const override { return inputFd_ >= 0; }
  void Take(std::string_view restoreBytes) override;
  void UpdateRestoreBytes(std::string_view restoreBytes) override;
  void GiveBack() override;
  bool LineFeedReturns() const override;
  int HeldModifiers() override;
  void Send(std::string_view bytes) override;
  int Receive(char* buffer, int capacity, int timeoutMs) override;
  void DiscardInput() override;
  bool WindowSize(int& rows, int& columns) override;
  terminal::LinkEvents TakeEvents() override;
  // Whether the terminal is the Linux console itself, a virtual terminal of
  // the kernel, whatever the environment says.
  bool LinuxConsole() const { return linuxConsole_; }

 private:
  // What the last take of the terminal found queued, if it has not been
  // noted yet.
  void NoteTypedAhead();
  // The first bytes read are those typed ahead: their line ends as typed.
  void TurnTypedAheadBack(char* bytes, int count);

  int inputFd_;
  int outputFd_;
  bool ownsOutput_;
  bool linuxConsole_;
  bool taken_ = false;
  bool inputGone_ = false;
  // Bytes queued by the line mode when the terminal was taken last, still to
  // read.
  int typedAhead_ = 0;
  TypedAheadTurn typedAheadTurn_;
};

// The tty of this process: the keyboard on standard input when it is a
// terminal, the screen on standard output when it is one (or on the terminal
// of standard input when only that is one). Neither a terminal: a link with
// neither, and no terminal is touched.
std::unique_ptr<TtyLink> OpenTty(bool inputIsTerminal, bool outputIsTerminal);

}  // namespace korv::posix

// A POSIX tty as the presenter's terminal: raw mode while taken, the signal
// handlers that give it back, and the wait for input that a signal can wake.
#pragma once

#include "console/display.hpp"
#include <memory>

#include "console/terminal/terminal_link.hpp"

namespace korv::terminal {

class TtyLink : public TerminalLink {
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
  void Send(std::string_view bytes) override;
  int Receive(char* buffer, int capacity, int timeoutMs) override;
  void DiscardInput() override;
  bool WindowSize(int& rows, int& columns) override;
  LinkEvents TakeEvents() override;

 private:
  int inputFd_;
  int outputFd_;
  bool ownsOutput_;
  bool taken_ = false;
  bool inputGone_ = false;
};

// The tty of this process: the keyboard on standard input when it is a
// terminal, the screen on standard output when it is one (or on the terminal
// of standard input when only that is one). Neither a terminal: a link with
// neither, and no terminal is touched.
std::unique_ptr<TtyLink> OpenTty(bool inputIsTerminal, bool outputIsTerminal);

}  // namespace korv::terminal

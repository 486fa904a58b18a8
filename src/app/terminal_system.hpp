// The operating system of a POSIX machine with a terminal: the standard
// streams by file descriptor, and the console keyboard's flush and key wait on
// the terminal presenter.
#pragma once

#include "console/terminal/presenter.hpp"
#include "runtime/system.hpp"

namespace korv {

class TerminalSystem : public System {
 public:
  TerminalSystem(bool inputIsTerminal, bool outputIsTerminal,
                 terminal::TerminalPresenter& presenter)
      : inputIsTerminal_(inputIsTerminal),
        outputIsTerminal_(outputIsTerminal),
        presenter_(presenter) {}

  SystemVersion Version() override;
  // A stream is the console when it is a terminal.
  bool IsConsole(int stream) override;
  void Write(std::string_view bytes) override;
  int ReadByte() override;
  void FlushKeyboard() override;
  // The screen shows before the pause, so the texts are read during it.
  void KeyWait() override;

 private:
  bool inputIsTerminal_;
  bool outputIsTerminal_;
  terminal::TerminalPresenter& presenter_;
};

}  // namespace korv

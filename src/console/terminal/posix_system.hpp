// The operating-system services on a POSIX system. Standard input and output
// are the file descriptors 0 and 1; the console services (keyboard flush, key
// wait, pause, text straight to the screen) go through the terminal.
#pragma once

#include "console/terminal/terminal.hpp"
#include "numeric/system.hpp"

namespace korv::terminal {

class PosixSystem : public System {
 public:
  explicit PosixSystem(TerminalConsole& terminal);

  // Every POSIX system is new enough for the program.
  SystemVersion Version() override { return SystemVersion{7, 0}; }
  // A stream is the console when it is a terminal.
  bool IsConsole(int handle) override;
  void WriteByte(std::uint8_t byte) override;
  int ReadByte() override;
  void ConsoleOut(std::uint8_t byte) override;
  void FlushKeyboard() override { terminal_.DiscardKeys(); }
  void ReadKeyNoEcho() override { terminal_.ReadKey(); }
  // The terminal's own Ctrl-C is off while the keyboard is in raw mode; the
  // state is kept only to be given back.
  bool BreakChecking() override { return breakChecking_; }
  void SetBreakChecking(bool on) override { breakChecking_ = on; }
  void Pause() override { terminal_.Pause(); }

 private:
  TerminalConsole& terminal_;
  bool inputIsTerminal_;
  bool outputIsTerminal_;
  bool breakChecking_ = true;
};

}  // namespace korv::terminal

// The operating system as the program sees it on a terminal: the given
// system's services, except that the pause before the key wait of an end
// first brings the terminal up to date, so the texts show during the pause.
#pragma once

#include "console/terminal/terminal.hpp"
#include "numeric/system.hpp"

namespace korv::terminal {

class TerminalSystem : public System {
 public:
  TerminalSystem(System& os, TerminalConsole& terminal) : os_(os), terminal_(terminal) {}

  SystemVersion Version() override { return os_.Version(); }
  bool IsConsole(int handle) override { return os_.IsConsole(handle); }
  void WriteByte(std::uint8_t byte) override { os_.WriteByte(byte); }
  int ReadByte() override { return os_.ReadByte(); }
  void ConsoleOut(std::uint8_t byte) override { os_.ConsoleOut(byte); }
  void FlushKeyboard() override { os_.FlushKeyboard(); }
  void ReadKeyNoEcho() override { os_.ReadKeyNoEcho(); }
  bool BreakChecking() override { return os_.BreakChecking(); }
  void SetBreakChecking(bool on) override { os_.SetBreakChecking(on); }
  void Pause() override {
    terminal_.Sync();
    os_.Pause();
  }

 private:
  System& os_;
  TerminalConsole& terminal_;
};

}  // namespace korv::terminal

// The operating system of a POSIX machine: standard streams by file descriptor.
#pragma once

#include "numeric/system.hpp"

namespace korv {

class PosixSystem : public System {
 public:
  PosixSystem();
  SystemVersion Version() override;
  // A stream is the console when it is a terminal.
  bool IsConsole(int handle) override;
  void WriteByte(std::uint8_t byte) override;
  int ReadByte() override;
  void ConsoleOut(std::uint8_t byte) override;
  void FlushKeyboard() override;
  void ReadKeyNoEcho() override;
  // A terminal's own reaction to Ctrl-C is its signal character, which the
  // terminal provider turns off with raw mode; there is nothing else to switch.
  bool BreakChecking() override { return breakChecking_; }
  void SetBreakChecking(bool on) override { breakChecking_ = on; }
  void Pause() override;

 private:
  bool breakChecking_ = true;
};

}  // namespace korv

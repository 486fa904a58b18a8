// The operating system as the end of a run sees it. Its texts go to the
// console's output position like a teletype when standard output is the
// console, so they continue where the console output stopped; its key
// reading takes keys from the console's keyboard when standard input is the
// console. Everything else is the operating system's own.
#pragma once

#include <cstdint>

#include "console/console.hpp"
#include "numeric/system.hpp"

namespace korv {

class ConsoleSystem : public System {
 public:
  ConsoleSystem(System& os, Console& console) : os_(os), console_(console) {}

  SystemVersion Version() override { return os_.Version(); }
  bool IsConsole(int handle) override { return os_.IsConsole(handle); }
  void WriteByte(std::uint8_t byte) override;
  int ReadByte() override { return os_.ReadByte(); }
  void ConsoleOut(std::uint8_t byte) override;
  void FlushKeyboard() override;
  void ReadKeyNoEcho() override;
  bool BreakChecking() override { return os_.BreakChecking(); }
  void SetBreakChecking(bool on) override { os_.SetBreakChecking(on); }
  void Pause() override { os_.Pause(); }

 private:
  void Teletype(std::uint8_t byte);
  void TeletypeLineFeed();

  System& os_;
  Console& console_;
};

}  // namespace korv

// What the program needs of the operating system.
#pragma once

#include <cstdint>

namespace korv {

struct SystemVersion {
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
};

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kEndOfInput = -1;

class System {
 public:
  virtual ~System() = default;
  virtual SystemVersion Version() = 0;
  // Whether the handle (standard input or output) is the console.
  virtual bool IsConsole(int handle) = 0;
  // One byte to standard output at once; a failed write is lost.
  virtual void WriteByte(std::uint8_t byte) = 0;
  // The next byte of standard input, or kEndOfInput.
  virtual int ReadByte() = 0;
  // Console character output: to standard output with no break check.
  virtual void ConsoleOut(std::uint8_t byte) = 0;
  // Discards every waiting key.
  virtual void FlushKeyboard() = 0;
  // Waits for one key and takes it without echo.
  virtual void ReadKeyNoEcho() = 0;
  // The system's own reaction to Ctrl-C / Ctrl-Break.
  virtual bool BreakChecking() = 0;
  virtual void SetBreakChecking(bool on) = 0;
  // A short pause (a fraction of a second) before the key wait of a fault end.
  virtual void Pause() = 0;
};

}  // namespace korv

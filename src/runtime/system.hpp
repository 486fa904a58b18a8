// What the program needs of the operating system: the two standard streams and
// the console keyboard's flush and key wait. One implementation per platform.
#pragma once

#include <cstdint>
#include <string_view>

namespace korv {

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kEndOfInput = -1;

class System {
 public:
  virtual ~System() = default;
  // Whether the stream (kStandardInput or kStandardOutput) is the console.
  virtual bool IsConsole(int stream) = 0;
  // Bytes to standard output, in order; a failed write is lost.
  virtual void Write(std::string_view bytes) = 0;
  // The next byte of standard input, or kEndOfInput.
  virtual int ReadByte() = 0;
  // Discards every key waiting at the console keyboard.
  virtual void FlushKeyboard() = 0;
  // With what was written in view: a short pause, then every waiting key is
  // discarded and one new key is awaited and taken without echo.
  virtual void KeyWait() = 0;
};

// One byte to standard output.
inline void WriteByte(System& system, std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  system.Write(std::string_view(&c, 1));
}

}  // namespace korv

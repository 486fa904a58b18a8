// What the program needs of the operating system: the two standard streams,
// the flush of a keyboard that is not standard input, and the pause before a
// key wait. One implementation per platform; the console's keys themselves
// come from the Keyboard (console/keyboard.hpp).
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
  // The next byte of standard input, or kEndOfInput. The bytes read before
  // count as used: all that they caused is written or collected, so that an
  // end by a signal leaves the input just after them.
  virtual int ReadByte() = 0;
  // The next byte of standard input for the same effect as the bytes read
  // before it (a group of characters entered at once, echoed or refused
  // together): those do not count as used yet. Where the input is not put
  // back at an end, the same as ReadByte.
  virtual int ReadByteOfGroup() { return ReadByte(); }
  // Discards every key waiting at the keyboard while standard input is
  // redirected (keys typed at the terminal during the run).
  virtual void FlushKeyboard() = 0;
  // A short pause with what was written in view: before the key wait of an
  // end, so that keys typed until the prompt shows are discarded after it.
  virtual void Pause() = 0;
};

// One byte to standard output.
inline void WriteByte(System& system, std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  system.Write(std::string_view(&c, 1));
}

}  // namespace korv

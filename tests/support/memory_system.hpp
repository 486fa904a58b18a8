// An operating system held in memory: standard input from a string, standard
// output into a string, and the console flags the test chooses.
#pragma once

#include <cstdint>
#include <string>

#include "numeric/system.hpp"

namespace korv::testing {

class MemorySystem : public System {
 public:
  explicit MemorySystem(std::string input = {}, bool inputIsConsole = false,
                        bool outputIsConsole = false)
      : input(std::move(input)), inputIsConsole(inputIsConsole), outputIsConsole(outputIsConsole) {}

  SystemVersion Version() override { return version; }
  bool IsConsole(int handle) override {
    return handle == kStandardInput ? inputIsConsole : outputIsConsole;
  }
  void WriteByte(std::uint8_t byte) override { output.push_back(static_cast<char>(byte)); }
  int ReadByte() override {
    if (position >= input.size()) {
      ++readsPastEnd;
      return kEndOfInput;
    }
    return static_cast<std::uint8_t>(input[position++]);
  }
  void ConsoleOut(std::uint8_t byte) override { output.push_back(static_cast<char>(byte)); }
  void FlushKeyboard() override { ++keyboardFlushes; }
  void ReadKeyNoEcho() override { ++keysWaitedFor; }
  bool BreakChecking() override { return breakChecking; }
  void SetBreakChecking(bool on) override { breakChecking = on; }
  void Pause() override { ++pauses; }

  std::string input;
  std::size_t position = 0;
  bool inputIsConsole;
  bool outputIsConsole;
  SystemVersion version{7, 0};
  std::string output;
  bool breakChecking = true;
  int keyboardFlushes = 0;
  int keysWaitedFor = 0;
  int pauses = 0;
  int readsPastEnd = 0;
};

}  // namespace korv::testing

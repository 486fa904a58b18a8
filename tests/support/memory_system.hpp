// An operating system held in memory: standard input from a string, standard
// output into a string, and the console flags the test chooses. The
// keyboard's flush acts on the keyboard given, if any.
#pragma once

#include <cstdint>
#include <string>

#include "console/keyboard.hpp"
#include "runtime/system.hpp"

namespace korv::testing {

class MemorySystem : public System {
 public:
  explicit MemorySystem(std::string input = {}, bool inputIsConsole = false,
                        bool outputIsConsole = false, Keyboard* keyboard = nullptr)
      : input(std::move(input)),
        inputIsConsole(inputIsConsole),
        outputIsConsole(outputIsConsole),
        keyboard(keyboard) {}

  bool IsConsole(int stream) override {
    return stream == kStandardInput ? inputIsConsole : outputIsConsole;
  }
  void Write(std::string_view bytes) override { output.append(bytes); }
  int ReadByte() override {
    if (position >= input.size()) {
      ++readsPastEnd;
      return kEndOfInput;
    }
    return static_cast<std::uint8_t>(input[position++]);
  }
  void FlushKeyboard() override {
    ++keyboardFlushes;
    if (keyboard != nullptr) {
      while (keyboard->KeyWaiting()) keyboard->ReadKey();
    }
  }
  // Only the key wait of an end pauses.
  void Pause() override { ++pauses; }

  std::string input;
  std::size_t position = 0;
  bool inputIsConsole;
  bool outputIsConsole;
  Keyboard* keyboard;
  std::string output;
  int keyboardFlushes = 0;
  int pauses = 0;
  int readsPastEnd = 0;
};

}  // namespace korv::testing

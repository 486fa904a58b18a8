// The whole program on any standard input bytes, in-process: input redirected,
// output redirected or on the screen. Every run ends by the stop answer, by a
// break or by fault 62 at the end of the input (the input is finite, so there
// is no other way to go on), with exit status 0; no other fault is reachable
// through the dialogue, the output stays proportional to the input, and no
// cell is written outside the grid. A run that takes too long is the fuzzer's
// timeout finding.
//
// Input: one byte choosing standard output on the screen (bit 0) and the
// screen (bits 1-2), then the bytes of standard input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "console/display.hpp"
#include "app/run.hpp"
#include "support/memory_system.hpp"
#include "support/scripted_keyboard.hpp"

namespace {

using korv::testing::MemorySystem;

[[noreturn]] void Finding(const char* what, const std::string& output) {
  std::fprintf(stderr, "program_fuzz: %s\n--- output (%zu bytes, last 400 shown) ---\n%s\n", what,
               output.size(),
               output.substr(output.size() > 400 ? output.size() - 400 : 0).c_str());
  std::abort();
}

// The texts of the ends are written whole, the dialogue byte by byte; keeping
// them apart tells the end of the run from anything the input could have made
// the dialogue echo.
class EndRecordingSystem : public MemorySystem {
 public:
  using MemorySystem::MemorySystem;
  void Write(std::string_view bytes) override {
    MemorySystem::Write(bytes);
    if (bytes.size() > 1) endText.append(bytes);
  }
  std::string endText;
};

bool IsInputPastEndReport(std::string_view text) {
  constexpr std::string_view head = "\r\nInput past end of file in module KORV     at address ";
  if (text.size() != head.size() + 9 + 2 || text.substr(0, head.size()) != head) return false;
  const std::string_view place = text.substr(head.size(), 9);
  for (std::size_t i = 0; i < place.size(); ++i) {
    const char c = place[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    if (i == 4 ? c != ':' : !hex) return false;
  }
  return text.substr(head.size() + 9) == "\r\n";
}

constexpr korv::DisplayMode kScreens[] = {{80, 25, true}, {40, 25, true}, {80, 43, true}, {80, 50, true}};

// Generous: a pile question with its answer is about 45 bytes for 2 bytes of input.
constexpr std::size_t kOutputPerInputByte = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool outputToScreen = (data[0] & 1) != 0;
  const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  EndRecordingSystem system(input, false, outputToScreen);
  korv::Display display(kScreens[(data[0] >> 1) & 3]);
  korv::testing::ScriptedKeyboard keyboard;  // no keys: input is not the keyboard

  int status = -1;
  try {
    status = korv::RunProgram(system, display, keyboard);
  } catch (const std::exception& e) {
    Finding(e.what(), system.output);
  } catch (...) {
    Finding("an exception left the program", system.output);
  }
  if (status != 0) Finding("exit status not 0", system.output);
  if (keyboard.keysRead != 0) Finding("the keyboard was read", system.output);
  if (system.output.size() > kOutputPerInputByte * (input.size() + 1) + 1024) {
    Finding("output out of proportion to the input", system.output);
  }
  if (outputToScreen) return 0;  // the end texts went to the screen

  const bool pastEnd = system.readsPastEnd != 0;
  if (IsInputPastEndReport(system.endText)) {
    if (!pastEnd) Finding("fault 62 before the end of the input", system.output);
  } else if (system.endText == "*Break*") {
    if (pastEnd || system.position == 0 || input[system.position - 1] != 3) {
      Finding("a break without Ctrl-C", system.output);
    }
  } else if (system.endText.empty()) {
    if (pastEnd) Finding("the end of the input was read but not reported", system.output);
    constexpr std::string_view stop = "Press 1 to stop? ";
    const std::string& output = system.output;
    if (output.find(stop) == std::string::npos || output.size() < 2 ||
        output.compare(output.size() - 2, 2, "\r\n") != 0) {
      Finding("the run ended without the stop answer", system.output);
    }
  } else {
    Finding("the run ended by another fault", system.output + "\n--- end text ---\n" +
                                                   system.endText);
  }
  return 0;
}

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

bool IsHexGroup(std::string_view text) {
  if (text.size() != 4) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

// The text the end of the run wrote at the end of the output: a fault
// report (its line end, its line with the place, its line end), "*Break*",
// or nothing. The dialogue cannot end so: an answer is shown with its line
// end and a line it refuses is answered with "Redo from start".
std::string_view EndText(std::string_view output) {
  constexpr std::string_view kBreak = "*Break*";
  if (output.size() >= kBreak.size() && output.substr(output.size() - kBreak.size()) == kBreak) {
    return kBreak;
  }
  constexpr std::string_view kPlace = " in module KORV     at address ";
  constexpr std::size_t kTail = kPlace.size() + 9 + 2;  // the place, XXXX:XXXX, CR LF
  if (output.size() < kTail + 2) return {};
  const std::string_view tail = output.substr(output.size() - kTail);
  if (tail.substr(0, kPlace.size()) != kPlace || !IsHexGroup(tail.substr(kPlace.size(), 4)) ||
      tail[kPlace.size() + 4] != ':' || !IsHexGroup(tail.substr(kPlace.size() + 5, 4)) ||
      tail.substr(kTail - 2) != "\r\n") {
    return {};
  }
  const std::size_t lineStart = output.rfind("\r\n", output.size() - kTail);
  if (lineStart == std::string_view::npos) return {};
  return output.substr(lineStart);
}

// An end text (above) that reports fault 62.
bool IsInputPastEndReport(std::string_view text) {
  constexpr std::string_view head = "\r\nInput past end of file in module KORV     at address ";
  return text.size() == head.size() + 9 + 2 && text.substr(0, head.size()) == head;
}

constexpr korv::DisplayMode kScreens[] = {{80, 25, true}, {40, 25, true}, {80, 43, true}, {80, 50, true}};

// Generous: a pile question with its answer is about 45 bytes for 2 bytes of input.
constexpr std::size_t kOutputPerInputByte = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool outputToScreen = (data[0] & 1) != 0;
  const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  MemorySystem system(input, false, outputToScreen);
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
  const std::string_view endText = EndText(system.output);
  if (IsInputPastEndReport(endText)) {
    if (!pastEnd) Finding("fault 62 before the end of the input", system.output);
  } else if (endText == "*Break*") {
    if (pastEnd || system.position == 0 || input[system.position - 1] != 3) {
      Finding("a break without Ctrl-C", system.output);
    }
  } else if (endText.empty()) {
    if (pastEnd) Finding("the end of the input was read but not reported", system.output);
    constexpr std::string_view stop = "Press 1 to stop? ";
    const std::string& output = system.output;
    if (output.find(stop) == std::string::npos || output.size() < 2 ||
        output.compare(output.size() - 2, 2, "\r\n") != 0) {
      Finding("the run ended without the stop answer", system.output);
    }
  } else {
    Finding("the run ended by another fault",
            system.output + "\n--- end text ---\n" + std::string(endText));
  }
  return 0;
}

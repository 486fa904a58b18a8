// The ends of a run: the fault end, the break end and the orderly end. Each
// throws one RunEnd, raised from the numeric rules, the console and the line
// input alike; the run (app/run.cpp) catches it, and FinishRun
// (console/finish_run.hpp) writes what the end needs and gives the console back.
#pragma once

#include <cstdint>

namespace korv {

// Fault numbers of the numeric rules, the console and the line input.
inline constexpr std::uint16_t kFaultIllegalFunctionCall = 5;
inline constexpr std::uint16_t kFaultOverflow = 6;
inline constexpr std::uint16_t kFaultDivisionByZero = 11;
inline constexpr std::uint16_t kFaultInputPastEnd = 62;
// Codes that are catalogue keys themselves.
inline constexpr std::uint16_t kCodeBreak = 0x800D;
inline constexpr std::uint16_t kCodeOldSystem = 0x9800;

// A place in the program's source: the caller's, when taken as a default
// argument (Here::current() in a default argument names the call).
struct Here {
  const char* file = "";
  unsigned line = 0;
  static constexpr Here current(const char* file = __builtin_FILE(),
                                unsigned line = __builtin_LINE()) noexcept {
    return Here{file, line};
  }
};

// Two 16-bit numbers that name the place in the program that raised a fault:
// the code block (the source file) and the offset in it (the line).
struct FaultLocation {
  std::uint16_t block = 0;
  std::uint16_t offset = 0;
};

FaultLocation LocationOf(const Here& where);

// What ended the run: code 0 for the orderly end.
struct RunEnd {
  std::uint16_t code = 0;
  FaultLocation where{};
};

[[noreturn]] void RaiseFault(std::uint16_t code, const Here& where = Here::current());
[[noreturn]] void BreakEnd();
[[noreturn]] void EndProgram();

}  // namespace korv

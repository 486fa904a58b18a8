// Compiled terminfo descriptions made in memory, in the layout tic writes:
// the header, the names, the booleans, the numbers (16 or 32 bits each) and
// no strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korv::testing {

struct Description {
  std::string_view names = "korv-test|a terminal for the tests";
  int colours = -1;          // the number "colors"; -1: absent
  int numberCount = 15;      // how many standard numbers the description lists
  int booleanCount = 3;
  bool wideNumbers = false;  // 32-bit numbers (the magic 01036), else 16-bit (0432)
};

inline std::string Compiled(const Description& description) {
  std::string bytes;
  const auto put16 = [&bytes](int value) {
    bytes.push_back(static_cast<char>(value & 0xFF));
    bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
  };
  const int namesSize = static_cast<int>(description.names.size()) + 1;
  put16(description.wideNumbers ? 01036 : 0432);
  put16(namesSize);
  put16(description.booleanCount);
  put16(description.numberCount);
  put16(0);  // string offsets
  put16(0);  // string table
  bytes.append(description.names);
  bytes.push_back('\0');
  bytes.append(static_cast<std::size_t>(description.booleanCount), '\1');
  if (bytes.size() % 2 != 0) bytes.push_back('\0');
  for (int index = 0; index < description.numberCount; ++index) {
    const std::int32_t value = index == 13 ? description.colours : index == 0 ? 80 : -1;
    put16(value & 0xFFFF);
    if (description.wideNumbers) put16((value >> 16) & 0xFFFF);
  }
  return bytes;
}

}  // namespace korv::testing

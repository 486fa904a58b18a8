#include "runtime/faults.hpp"

#include <string_view>

namespace korv {

// The block is a hash of the source file's name (without its folders, so that
// the numbers do not depend on where the tree is built, nor on the separator
// of a Windows path), the offset its line.
FaultLocation LocationOf(const Here& where) {
  std::string_view file = where.file;
  if (const auto slash = file.find_last_of("/\\"); slash != std::string_view::npos) {
    file.remove_prefix(slash + 1);
  }
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : file) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return FaultLocation{static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFF)),
                       static_cast<std::uint16_t>(where.line)};
}

void RaiseFault(std::uint16_t code, const Here& where) {
  throw RunEnd{code, LocationOf(where)};
}

void BreakEnd() { throw RunEnd{kCodeBreak, {}}; }

void EndProgram() { throw RunEnd{0, {}}; }

}  // namespace korv

// The copy of a few bytes without a call: the usual piece of output is a
// handful of bytes, for which a call of memcpy costs more than the copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace korv {

// The longest copy CopyShort makes.
inline constexpr std::size_t kShortCopyLimit = 32;

// n bytes (sizeof(Word) to twice that) as two overlapping words.
template <typename Word>
void CopyAsTwoWords(void* to, const void* from, std::size_t n) {
  Word first;
  Word last;
  std::memcpy(&first, from, sizeof(Word));
  std::memcpy(&last, static_cast<const char*>(from) + n - sizeof(Word), sizeof(Word));
  std::memcpy(to, &first, sizeof(Word));
  std::memcpy(static_cast<char*>(to) + n - sizeof(Word), &last, sizeof(Word));
}

// A copy of at most kShortCopyLimit bytes; the bytes read and written are
// those of the n only.
inline void CopyShort(void* to, const void* from, std::size_t n) {
  struct Sixteen {
    char bytes[16];
  };
  if (n >= 16) {
    CopyAsTwoWords<Sixteen>(to, from, n);
  } else if (n >= 8) {
    CopyAsTwoWords<std::uint64_t>(to, from, n);
  } else if (n >= 4) {
    CopyAsTwoWords<std::uint32_t>(to, from, n);
  } else if (n > 0) {
    auto* const out = static_cast<char*>(to);
    const auto* const in = static_cast<const char*>(from);
    out[0] = in[0];
    out[n / 2] = in[n / 2];
    out[n - 1] = in[n - 1];
  }
}

}  // namespace korv

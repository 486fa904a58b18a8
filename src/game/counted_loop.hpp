// The game's counted loops: the limit is read once at entry, the counter is a
// single that starts at 1 (or at the limit when counting down), the body runs
// while the counter has not passed the limit, and the counter is stored after
// each pass.
//
// Below 2^24 every whole number is a single, so a whole counter there is
// stored exactly and no store of it can overflow: the counters are then just
// 1, 2, 3 ... (or the limit, the limit - 1 ... 1), and the loop runs on an
// integer that gives the body the very same values. Any other limit (2^24 and
// more, a fractional start when counting down, not a number) takes the stores
// one by one.
//
// The body takes its counter as auto: a WholeCounter from the integer loop,
// a Single from the other one. Both read as the counter's single value.
#pragma once

#include <cstdint>

#include "numeric/single.hpp"

namespace korv {

inline constexpr Single kExactCounterLimit = 16777216.0f;  // 2^24

// A counter known to be whole: its single value and the same as an integer.
struct WholeCounter {
  Single value;
  std::int32_t whole;
  constexpr operator Single() const { return value; }
};

// The subscript rule for a whole counter: the rounding of a whole number is
// the number itself, so only the range is left to check; out of range it
// faults as the single value does.
inline std::int16_t ToIndex(WholeCounter counter, const Here& where = Here::current()) {
  if (counter.whole >= -32768 && counter.whole <= 32767) {
    return static_cast<std::int16_t>(counter.whole);
  }
  return ToIndex(counter.value, where);
}

// body(counter) for counter = 1, 2, ... while counter <= limit.
template <typename Body>
void CountUp(Single limit, Body&& body) {
  if (limit >= 1 && limit < kExactCounterLimit) {
    // The last counter that passes is the limit's whole part.
    const auto last = static_cast<std::int32_t>(limit);
    for (std::int32_t count = 1; count <= last; ++count) {
      body(WholeCounter{static_cast<Single>(count), count});
    }
    return;
  }
  for (Single counter = 1; counter <= limit; counter = Store(counter + 1.0)) body(counter);
}

// body(counter) for counter = start, start - 1, ... while counter >= 1.
template <typename Body>
void CountDown(Single start, Body&& body) {
  if (start >= 1 && start <= kExactCounterLimit) {
    const auto first = static_cast<std::int32_t>(start);
    if (first == start) {
      for (std::int32_t count = first; count >= 1; --count) {
        body(WholeCounter{static_cast<Single>(count), count});
      }
      return;
    }
  }
  for (Single counter = start; counter >= 1; counter = Store(counter - 1.0)) body(counter);
}

}  // namespace korv

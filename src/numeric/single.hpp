// The numeric model: a value is single precision; arithmetic runs in double
// precision until a result is stored. Faults come from explicit checks. Every
// operation takes the caller's place, so that a fault report names the
// caller and not this module.
//
// The game counts in small integers (its entry checks admit whole pile sizes
// of 0 to 50 only); what it prints, the pile count and the stop answer are
// singles, and its move choice compares Store(Divide(...)) of two singles.
#pragma once

#include <cmath>
#include <cstdint>

#include "runtime/faults.hpp"

namespace korv {

using Single = float;    // what every variable and table element holds
using Working = double;  // what an expression is computed in before its store

namespace detail {

// Halfway between the largest finite single and the next power of two: from
// here on a value rounds to infinity (the tie goes up, as the largest single
// has an odd significand).
inline constexpr Working kFirstOverflowingMagnitude = 0x1.ffffffp127;

// The out-of-line parts take the place by value: it travels in two registers,
// so the inline fast path never writes it to memory.
[[noreturn, gnu::cold]] void RaiseNumericFault(std::uint16_t code, Here where);

}  // namespace detail

// Rounds to single precision, ties to even; fault 6 when the result is not finite.
inline Single Store(Working value, const Here& where = Here::current()) {
  if (!(std::fabs(value) < detail::kFirstOverflowingMagnitude)) [[unlikely]] {
    detail::RaiseNumericFault(kFaultOverflow, where);
  }
  return static_cast<Single>(value);
}

// x / y; fault 11 for a nonzero x over 0, fault 6 for 0 over 0.
Working Divide(Working x, Working y, const Here& where = Here::current());

}  // namespace korv

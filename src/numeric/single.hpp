// The numeric model: every game value is single precision; arithmetic runs in
// double precision until a result is stored. Faults come from explicit checks.
// Every operation takes the caller's place, so that a fault report names the
// game's call and not this module.
//
// The operations the analysis runs in its inner loops are inline, with a fast
// path for the whole numbers the game works on; everything else (fractions,
// the range checks that fail, the general power) lies out of line, so that the
// caller's place is only built when a fault is actually raised.
#pragma once

#include <bit>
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

// The conversions of a value that is not whole or lies outside the range:
// rounding half to even, then the range check.
[[gnu::noinline]] std::int16_t RoundToIndex(Single value, Here where);
[[gnu::noinline]] std::int32_t RoundToLong(Single value, Here where);

[[gnu::noinline]] Working GeneralPower(Working base, Working exponent, Here where);

// The magnitude of a Long as an unsigned number; exact also for -2^31.
constexpr std::uint32_t Magnitude(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return value < 0 ? 0u - bits : bits;
}

}  // namespace detail

// Rounds to single precision, ties to even; fault 6 when the result is not finite.
inline Single Store(Working value, const Here& where = Here::current()) {
  if (!(std::fabs(value) < detail::kFirstOverflowingMagnitude)) [[unlikely]] {
    detail::RaiseNumericFault(kFaultOverflow, where);
  }
  return static_cast<Single>(value);
}

// Round to nearest, ties to even, then range check (fault 6). A whole value in
// range is its own rounding; the truncating conversion is exact for it.
inline std::int16_t ToIndex(Single value, const Here& where = Here::current()) {
  if (value >= -32768.0f && value <= 32767.0f) {
    const auto whole = static_cast<std::int16_t>(value);
    if (whole == value) return whole;
  }
  return detail::RoundToIndex(value, where);
}

inline std::int32_t ToLong(Single value, const Here& where = Here::current()) {
  if (value >= -2147483648.0f && value < 2147483648.0f) {
    const auto whole = static_cast<std::int32_t>(value);
    if (static_cast<Working>(whole) == value) return whole;
  }
  return detail::RoundToLong(value, where);
}

inline Working FromLong(std::int32_t value) { return static_cast<Working>(value); }

// Truncating quotient and the remainder with the dividend's sign; fault 11 for b = 0.
// Both work on the magnitudes and put the signs back afterwards, in 32-bit
// arithmetic; -2^31 over -1 therefore gives -2^31 with remainder 0 instead of
// leaving the Long range.
inline std::int32_t IntQuotient(std::int32_t a, std::int32_t b,
                                const Here& where = Here::current()) {
  if (b == 0) [[unlikely]] detail::RaiseNumericFault(kFaultDivisionByZero, where);
  const std::uint32_t quotient = detail::Magnitude(a) / detail::Magnitude(b);
  const bool negative = (a < 0) != (b < 0);
  return static_cast<std::int32_t>(negative ? 0u - quotient : quotient);
}

inline std::int32_t IntRemainder(std::int32_t a, std::int32_t b,
                                 const Here& where = Here::current()) {
  if (b == 0) [[unlikely]] detail::RaiseNumericFault(kFaultDivisionByZero, where);
  const std::uint32_t remainder = detail::Magnitude(a) % detail::Magnitude(b);
  return static_cast<std::int32_t>(a < 0 ? 0u - remainder : remainder);
}

// Exclusive-or of the 32-bit forms: ToLong(x) first, then ToLong(y).
inline Working LongXor(Single x, Single y, const Here& where = Here::current()) {
  const std::int32_t left = ToLong(x, where);
  const std::int32_t right = ToLong(y, where);
  return FromLong(left ^ right);
}

// base to the power exponent; faults 5 and 6. 2 to a whole exponent is exact:
// within the normal range of the working format it is built directly from its
// binary exponent.
inline Working Power(Working base, Working exponent, const Here& where = Here::current()) {
  if (base == 2 && exponent >= -1022 && exponent <= 1023) {
    const auto whole = static_cast<std::int32_t>(exponent);
    if (whole == exponent) {
      // The builtin, not std::bit_cast: the WebAssembly toolchain's library lacks it.
      return __builtin_bit_cast(Working, static_cast<std::uint64_t>(whole + 1023) << 52);
    }
  }
  return detail::GeneralPower(base, exponent, where);
}

// x / y; fault 11 for a nonzero x over 0, fault 6 for 0 over 0.
Working Divide(Working x, Working y, const Here& where = Here::current());

}  // namespace korv

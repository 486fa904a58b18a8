// The integer conversions and integer arithmetic of the numeric model: Index
// and Long with their rounding and range checks, the integer quotient,
// remainder and exclusive-or, and the power. The game itself counts in small
// integers and needs none of them; the reference game that the differential
// tests play against computes with them, digit table by digit table.
#pragma once

#include <cstdint>

#include "numeric/single.hpp"
#include "runtime/faults.hpp"

namespace korv {

namespace detail {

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

}  // namespace korv

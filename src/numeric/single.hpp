// The numeric model: every game value is single precision; arithmetic runs in
// double precision until a result is stored. Faults come from explicit checks.
// Every operation takes the caller's place, so that a fault report names the
// game's call and not this module.
#pragma once

#include <cstdint>

#include "numeric/faults.hpp"

namespace korv {

using Single = float;    // what every variable and table element holds
using Working = double;  // what an expression is computed in before its store

// Rounds to single precision, ties to even; fault 6 when the result is not finite.
Single Store(Working value, const Here& where = Here::current());

// Round to nearest, ties to even, then range check (fault 6).
std::int16_t ToIndex(Single value, const Here& where = Here::current());
std::int32_t ToLong(Single value, const Here& where = Here::current());
inline Working FromLong(std::int32_t value) { return static_cast<Working>(value); }

// Truncating quotient and the remainder with the dividend's sign; fault 11 for b = 0.
std::int32_t IntQuotient(std::int32_t a, std::int32_t b, const Here& where = Here::current());
std::int32_t IntRemainder(std::int32_t a, std::int32_t b, const Here& where = Here::current());

// Exclusive-or of the 32-bit forms: ToLong(x) first, then ToLong(y).
Working LongXor(Single x, Single y, const Here& where = Here::current());

// base to the power exponent; faults 5 and 6.
Working Power(Working base, Working exponent, const Here& where = Here::current());

// x / y; fault 11 for a nonzero x over 0, fault 6 for 0 over 0.
Working Divide(Working x, Working y, const Here& where = Here::current());

}  // namespace korv

#include "support/integer_rules.hpp"

#include <cmath>

namespace korv {

namespace {

// Nearest whole number, a tie going to the even neighbour. Done by hand so
// that it does not depend on the rounding mode of the floating-point unit;
// both differences are exact for every value a single can hold.
Working RoundHalfEven(Working value) {
  const Working below = std::floor(value);
  const Working fraction = value - below;
  if (fraction > 0.5) return below + 1;
  if (fraction < 0.5) return below;
  return std::fmod(below, 2) == 0 ? below : below + 1;
}

// The rounded value, or fault 6 when it lies outside lowest..highest. The
// comparison is written so that a value that is not a number also faults.
Working RoundIntoRange(Single value, Working lowest, Working highest, const Here& where) {
  const Working rounded = RoundHalfEven(value);
  if (!(rounded >= lowest && rounded <= highest)) RaiseFault(kFaultOverflow, where);
  return rounded;
}

bool IsWhole(Working value) { return std::floor(value) == value; }

// A result the working format cannot hold is an overflow of the computation
// itself, before any store.
Working CheckedWorking(Working result, const Here& where) {
  if (!std::isfinite(result)) RaiseFault(kFaultOverflow, where);
  return result;
}

// Power for a positive base: the exponent of two is split into a whole part,
// which only moves the binary exponent, and a fraction of at most one half.
Working PowerOfPositive(Working base, Working exponent, const Here& where) {
  const Working t = exponent * std::log2(base);
  if (std::fabs(t) >= 32767.5) {
    if (t > 0) RaiseFault(kFaultOverflow, where);
    return 0;
  }
  const Working whole = RoundHalfEven(t);
  const Working fraction = t - whole;
  Working scale = (std::exp2(std::fabs(fraction)) - 1) + 1;
  if (fraction < 0) scale = 1 / scale;
  return CheckedWorking(std::ldexp(scale, static_cast<int>(whole)), where);
}

}  // namespace

namespace detail {


std::int16_t RoundToIndex(Single value, Here where) {
  return static_cast<std::int16_t>(RoundIntoRange(value, -32768.0, 32767.0, where));
}

std::int32_t RoundToLong(Single value, Here where) {
  return static_cast<std::int32_t>(RoundIntoRange(value, -2147483648.0, 2147483647.0, where));
}

Working GeneralPower(Working base, Working exponent, Here where) {
  if (exponent == 0) return 1;
  if (base == 0) {
    if (exponent < 0) RaiseFault(kFaultIllegalFunctionCall, where);
    return 0;
  }
  if (base > 0) return PowerOfPositive(base, exponent, where);
  if (!IsWhole(exponent)) RaiseFault(kFaultIllegalFunctionCall, where);
  const Working magnitude = PowerOfPositive(-base, exponent, where);
  return std::fmod(exponent, 2) != 0 ? -magnitude : magnitude;
}

}  // namespace detail

}  // namespace korv

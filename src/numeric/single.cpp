#include "numeric/single.hpp"

#include <cmath>

#include "runtime/faults.hpp"

namespace korv {

namespace {

// A result the working format cannot hold is an overflow of the computation
// itself, before any store.
Working CheckedWorking(Working result, const Here& where) {
  if (!std::isfinite(result)) RaiseFault(kFaultOverflow, where);
  return result;
}

}  // namespace

namespace detail {
void RaiseNumericFault(std::uint16_t code, Here where) { RaiseFault(code, where); }

}  // namespace detail

Working Divide(Working x, Working y, const Here& where) {
  if (y == 0) RaiseFault(x == 0 ? kFaultOverflow : kFaultDivisionByZero, where);
  return CheckedWorking(x / y, where);
}

}  // namespace korv

/*
 * Checks the rounding, range limits and faults of the numeric operations, mostly by tables of
 * inputs with exact expected values. FaultOf runs an operation and turns a thrown RunEnd into its
 * code, so that a fault can be compared like a result. The tables lean on values right beside a
 * limit, where a wrong rounding or a wrong comparison would show first. The last two tests catch
 * RunEnd themselves, because they look at its location and not at its code.
 */
#include "numeric/single.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "runtime/faults.hpp"
#include "support/integer_rules.hpp"

namespace korv {
namespace {

// The code of the RunEnd that the operation throws, or -1 when it returns.
int FaultOf(const std::function<void()>& operation) {
  try {
    // An exception of another type is not caught here and fails the test that made the call.
    operation();
  } catch (const RunEnd& end) {
    return end.code;
  }
  return -1;
}

// Must equal what FaultOf returns when nothing was thrown.
constexpr int kNoFault = -1;

TEST(StoreTest, RoundsToNearestSingleWithTiesToEven) {
  struct Case {
    Working value;
    Single stored;
  };
  // The last row is the working value just below the halfway point between the largest single and
  // 2^128. Together with the halfway value in the overflow test it pins the limit from both sides.
  // 1e-50 is less than half the smallest subnormal single and so becomes 0.
  const Case cases[] = {
      {16777217.0, 16777216.0f},  // 2^24 + 1: tie, the even neighbour is 2^24
      {16777219.0, 16777220.0f},  // 2^24 + 3: tie, the even neighbour is 2^24 + 4
      {16777218.0, 16777218.0f},
      {0.1, 0.1f},
      {-2.5, -2.5f},
      {1e-45, std::numeric_limits<Single>::denorm_min()},  // underflow is no fault
      {1e-50, 0.0f},
      {0x1.fffffefffffffp127, std::numeric_limits<Single>::max()},  // still rounds down
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Store(c.value), c.stored) << c.value;
  }
}

TEST(StoreTest, MagnitudeBeyondTheLargestSingleIsOverflow) {
  // The sum 6e38 is finite in the working format, so the fault comes from the store and not from
  // the addition.
  const Working cases[] = {
      3.0e38 + 3.0e38,
      -6.0e38,
      0x1.ffffffp127,  // halfway to the next power of two rounds up, to infinity
      std::numeric_limits<Working>::infinity(),
      std::numeric_limits<Working>::quiet_NaN(),
  };
  for (const Working value : cases) {
    EXPECT_EQ(FaultOf([&] { Store(value); }), kFaultOverflow) << value;
  }
}

TEST(ToIndexTest, RoundsHalfToEvenAndChecksTheIndexRange) {
  struct Case {
    Single value;
    int expected;  // when it does not fault
    bool faults;
  };
  // No row is a whole number in range, so each passes ToIndex's quick path by and reaches
  // RoundToIndex. The range check follows the rounding: -32768.5 is a tie that goes to the even
  // -32768 and fits, while 32767.5 goes to 32768 and faults.
  const Case cases[] = {
      {2.5f, 2, false},        {3.5f, 4, false},       {-0.5f, 0, false},
      {-2.5f, -2, false},      {0.5f, 0, false},       {1.5f, 2, false},
      {2.4999998f, 2, false},  {2.5000002f, 3, false}, {32767.4f, 32767, false},
      {-32768.5f, -32768, false}, {32767.5f, 0, true},    {-32769.0f, 0, true},
      {1e10f, 0, true},
  };
  for (const Case& c : cases) {
    if (c.faults) {
      EXPECT_EQ(FaultOf([&] { ToIndex(c.value); }), kFaultOverflow) << c.value;
    } else {
      EXPECT_EQ(ToIndex(c.value), c.expected) << c.value;
    }
  }
}

TEST(ToIndexTest, NegativeZeroAndNotANumber) {
  // Negative zero passes the quick path, as 0 compares equal to -0.0.
  EXPECT_EQ(ToIndex(-0.0f), 0);
  EXPECT_EQ(ToLong(-0.0f), 0);
  // Not a number fails the comparisons of the quick path and stays not a number through the
  // rounding. It faults only because the range check is written as a negated "inside the range".
  EXPECT_EQ(FaultOf([] { ToIndex(std::numeric_limits<Single>::quiet_NaN()); }), kFaultOverflow);
  EXPECT_EQ(FaultOf([] { ToLong(std::numeric_limits<Single>::quiet_NaN()); }), kFaultOverflow);
}

TEST(ToLongTest, ConvertsTheWholeLongRangeAndNothingBeyond) {
  EXPECT_EQ(ToLong(2147483520.0f), 2147483520);  // 2^31 - 128, the largest single below 2^31
  EXPECT_EQ(ToLong(-2147483648.0f), INT32_MIN);
  EXPECT_EQ(ToLong(-2.5f), -2);
  EXPECT_EQ(ToLong(7.5f), 8);
  // 2^31 is the reason for the strict upper comparison in ToLong: 2147483647 is no single, so the
  // limit has to be written as 2^31 and excluded. Converting it directly would be undefined.
  EXPECT_EQ(FaultOf([] { ToLong(2147483648.0f); }), kFaultOverflow);
  EXPECT_EQ(FaultOf([] { ToLong(-2147483904.0f); }), kFaultOverflow);  // next single below -2^31
  EXPECT_EQ(FaultOf([] { ToLong(std::numeric_limits<Single>::infinity()); }), kFaultOverflow);
}

TEST(IntegerDivisionTest, TruncatesTowardZeroAndGivesTheRemainderTheDividendsSign) {
  struct Case {
    std::int32_t a, b, quotient, remainder;
  };
  // Each row but the wrapping one keeps a = b * quotient + remainder in plain arithmetic: -7 = 2 *
  // -3 - 1. For INT32_MIN over -1 the magnitudes give 2^31 / 1; the signs agree, so nothing is
  // negated and the bits read as INT32_MIN. The built-in division would be undefined there.
  const Case cases[] = {
      {7, 2, 3, 1},   {-7, 2, -3, -1},  {7, -2, -3, 1},     {-7, -2, 3, -1},
      {0, 2, 0, 0},   {1, 2, 0, 1},     {-1, 2, 0, -1},     {INT32_MAX, 2, 1073741823, 1},
      {INT32_MIN, 2, -1073741824, 0},   {INT32_MIN, 3, -715827882, -2},
      {INT32_MIN, -1, INT32_MIN, 0},  // the quotient 2^31 wraps round in 32 bits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IntQuotient(c.a, c.b), c.quotient) << c.a << " / " << c.b;
    EXPECT_EQ(IntRemainder(c.a, c.b), c.remainder) << c.a << " mod " << c.b;
  }
}

TEST(IntegerDivisionTest, ZeroDivisorIsDivisionByZero) {
  EXPECT_EQ(FaultOf([] { IntQuotient(5, 0); }), kFaultDivisionByZero);
  EXPECT_EQ(FaultOf([] { IntRemainder(5, 0); }), kFaultDivisionByZero);
  // Zero over zero is a division by zero here, whereas Divide reports it as an overflow.
  EXPECT_EQ(FaultOf([] { IntRemainder(0, 0); }), kFaultDivisionByZero);
}

TEST(IntegerDivisionTest, HalvingARoundedValueSplitsItsLowestDigit) {
  struct Case {
    Single value;
    Single remainder, quotient;
  };
  // The rounding comes before the halving: 3.5 becomes 4 and leaves remainder 0, and 2.5 becomes 2
  // and gives quotient 1.
  const Case cases[] = {{5, 1, 2}, {-5, -1, -2}, {2.5f, 0, 1}, {3.5f, 0, 2}, {1, 1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Store(FromLong(IntRemainder(ToLong(c.value), 2))), c.remainder) << c.value;
    EXPECT_EQ(Store(FromLong(IntQuotient(ToLong(c.value), 2))), c.quotient) << c.value;
  }
}

TEST(LongXorTest, CombinesTheTwosComplementFormsOfTheRoundedValues) {
  struct Case {
    Single x, y;
    Working expected;
  };
  // The negative rows depend on the 32-bit forms: FFFFFFFF xor 00000001 is FFFFFFFE, or -2, and
  // 80000000 xor 7FFFFF80 is FFFFFF80, or -128.
  const Case cases[] = {
      {5, 3, 6},  {6, 6, 0}, {-1, 1, -2}, {0.5f, 0, 0}, {1.5f, 0, 2},
      {-2147483648.0f, 2147483520.0f, -128},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LongXor(c.x, c.y), c.expected) << c.x << " xor " << c.y;
  }
  // The value out of range stands once on each side, so that both conversions are shown to be
  // checked.
  EXPECT_EQ(FaultOf([] { LongXor(0, 3e9f); }), kFaultOverflow);
  EXPECT_EQ(FaultOf([] { LongXor(3e9f, 0); }), kFaultOverflow);
}

TEST(LongXorTest, ResultAbove2To24IsRoundedOnlyAtTheStore) {
  // 2^24 + 1 is exact as the xor result and becomes 2^24 when stored.
  EXPECT_EQ(LongXor(16777216.0f, 1), 16777217.0);
  EXPECT_EQ(Store(LongXor(16777216.0f, 1)), 16777216.0f);
}

TEST(PowerTest, FollowsTheRulesOfBaseAndExponent) {
  struct Case {
    Working base, exponent, expected;
  };
  // The exponent is tested before the base, which makes 0 ^ 0 equal to 1. For a negative base the
  // power is taken of the magnitude and negated for an odd exponent: -2 ^ 3 is -(2 ^ 3). In 2 ^
  // 0.75 the exponent splits into whole part 1 and fraction -0.25.
  const Case cases[] = {
      {2, 0, 1},     {2, 10, 1024},  {2, 1, 2},       {0, 0, 1},    {0, 3, 0},
      {-2, 3, -8},   {-2, 2, 4},     {-2, 0, 1},      {2, -1, 0.5}, {2, -3, 0.125},
      {4, 0.5, 2},   {0.5, 2, 0.25}, {10, -40000, 0},  // far below: 0 without a fault
      {-3, -1, -1.0 / 3}, {2, 0.75, 1.6817928305074290},  // negative fraction: 2 / 2^0.25
  };
  for (const Case& c : cases) {
    // Allows a few units in the last place, since the general way goes through a logarithm and an
    // exponential. The tests of whole powers of two compare exactly.
    EXPECT_DOUBLE_EQ(Power(c.base, c.exponent), c.expected) << c.base << " ^ " << c.exponent;
  }
}

TEST(PowerTest, WholePowersOfTwoAreExact) {
  for (int e = 0; e <= 60; ++e) {
    EXPECT_EQ(Power(2, e), std::ldexp(1.0, e)) << e;
    EXPECT_EQ(Power(2, -e), std::ldexp(1.0, -e)) << -e;
  }
}

// The whole exponents of the working format's whole range, down into its
// subnormal values and up to the first one it cannot hold.
TEST(PowerTest, EveryWholePowerOfTwoIsExactOrOverflows) {
  // Exponents below -1022 lie outside the directly built range and go through GeneralPower. There
  // the fraction is 0 and the scale 1, so ldexp alone forms the subnormal and the result stays
  // exact.
  for (int e = -1074; e <= 1023; ++e) {
    EXPECT_EQ(Power(2, e), std::ldexp(1.0, e)) << e;
  }
  EXPECT_EQ(Power(2, -1075), 0);  // below the smallest subnormal: 0 without a fault
  EXPECT_EQ(FaultOf([] { Power(2, 1024); }), kFaultOverflow);
  // The magnitude is checked before the sign is put back, so a negative base overflows just as a
  // positive one does.
  EXPECT_EQ(FaultOf([] { Power(-2, 1025); }), kFaultOverflow);
}

TEST(PowerTest, BrokenRulesAreFaults) {
  struct Case {
    Working base, exponent;
    int fault;
  };
  // The logarithm of 2 is 1, so t equals the exponent in the rows with base 2. 2000 passes the
  // threshold of 32767.5 and faults only when ldexp yields infinity. 40001 is whole, so base -2
  // gets past the check for fractions and overflows.
  const Case cases[] = {
      {0, -1, kFaultIllegalFunctionCall},
      {-2, 0.5, kFaultIllegalFunctionCall},
      {2, 32767.5, kFaultOverflow},  // t reaches the threshold
      {2, 40000, kFaultOverflow},
      {-2, 40001, kFaultOverflow},
      {2, 2000, kFaultOverflow},  // below the threshold but beyond the working format
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FaultOf([&] { Power(c.base, c.exponent); }), c.fault)
        << c.base << " ^ " << c.exponent;
  }
  // The same distance from zero as the overflowing 32767.5, but on the negative side the result is
  // 0.
  EXPECT_EQ(FaultOf([] { Power(2, -32767.5); }), kNoFault);
  EXPECT_EQ(Power(2, -32767.5), 0);
}

TEST(DivideTest, ZeroDivisorFaultsByTheDividend) {
  EXPECT_EQ(FaultOf([] { Divide(1, 0); }), kFaultDivisionByZero);
  // A negative zero counts as a zero divisor too.
  EXPECT_EQ(FaultOf([] { Divide(-3, -0.0); }), kFaultDivisionByZero);
  EXPECT_EQ(FaultOf([] { Divide(0, 0); }), kFaultOverflow);
  EXPECT_EQ(Divide(0, 5), 0);
  EXPECT_EQ(Divide(1, 4), 0.25);
  EXPECT_EQ(Store(Divide(1, 3)), 1.0f / 3.0f);
}

TEST(FaultLocationTest, NamesTheCallersPlaceNotTheNumericModule) {
  // Declared outside the try because the caught object does not outlive its handler. The next
  // statements share one line on purpose: Here::current() and the default argument of Store must
  // see the same line number, and a formatter that split them would fail the test.
  RunEnd end{};
  // clang-format off
  const auto here = Here::current(); try { Store(1e300); } catch (const RunEnd& e) { end = e; }
  // clang-format on
  EXPECT_EQ(end.where.block, LocationOf(here).block);
  EXPECT_EQ(end.where.offset, here.line);
}

// Each operation reports the line of its call, also those that are inline.
TEST(FaultLocationTest, EveryOperationNamesItsCallersLine) {
  // The calls cover faults raised in the inline functions themselves, such as IntQuotient, and
  // those raised deeper down, such as in RoundToIndex or GeneralPower. LongXor has to hand its own
  // location on to ToLong; otherwise the line would be one inside LongXor.
  const std::function<unsigned()> calls[] = {
      // clang-format off
      [] { const auto here = Here::current(); try { ToIndex(1e9f); } catch (const RunEnd& e) { return e.where.offset == here.line ? 1u : 0u; } return 2u; },
      [] { const auto here = Here::current(); try { ToLong(3e9f); } catch (const RunEnd& e) { return e.where.offset == here.line ? 1u : 0u; } return 2u; },
      [] { const auto here = Here::current(); try { ToIndex(1e9f + 0.5f); } catch (const RunEnd& e) { return e.where.offset == here.line ? 1u : 0u; } return 2u; },
      [] { const auto here = Here::current(); try { IntQuotient(1, 0); } catch (const RunEnd& e) { return e.where.offset == here.line ? 1u : 0u; } return 2u; },
      [] { const auto here = Here::current(); try { IntRemainder(1, 0); } catch (const RunEnd& e) { return e.where.offset == here.line ? 1u : 0u; } return 2u; },
      [] { const auto here = Here::current(); try { LongXor(1, 3e9f); } catch (const RunEnd& e) { return e.where.offset == here.line ? 1u : 0u; } return 2u; },
      [] { const auto here = Here::current(); try { Power(2, 1024); } catch (const RunEnd& e) { return e.where.offset == here.line ? 1u : 0u; } return 2u; },
      [] { const auto here = Here::current(); try { Power(0, -1); } catch (const RunEnd& e) { return e.where.offset == here.line ? 1u : 0u; } return 2u; },
      [] { const auto here = Here::current(); try { Divide(1, 0); } catch (const RunEnd& e) { return e.where.offset == here.line ? 1u : 0u; } return 2u; },
      // clang-format on
  };
  // The lambdas have no names, so the message gives the position in the table: call 3 is
  // IntQuotient.
  int call = 0;
  for (const auto& run : calls) {
    EXPECT_EQ(run(), 1u) << "call " << call;  // 0: another line, 2: no fault
    ++call;
  }
}

}  // namespace
}  // namespace korv

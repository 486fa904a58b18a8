// The conversion of accepted lines: the value as stored, compared bit for bit,
// or the kind of refusal.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "console/number_text.hpp"

namespace korv {
namespace {

std::uint32_t Bits(Single value) { return std::bit_cast<std::uint32_t>(value); }

const char* OutcomeName(ParseOutcome outcome) {
  switch (outcome) {
    case ParseOutcome::kValue: return "value";
    case ParseOutcome::kStrayText: return "stray text";
    case ParseOutcome::kOverflow: return "overflow";
    case ParseOutcome::kTypeMismatch: return "type mismatch";
  }
  return "?";
}

struct LineCase {
  std::string line;
  ParseOutcome outcome;
  Single value;  // only for kValue
};

constexpr ParseOutcome kValue = ParseOutcome::kValue;
constexpr ParseOutcome kStray = ParseOutcome::kStrayText;
constexpr ParseOutcome kOverflow = ParseOutcome::kOverflow;
constexpr ParseOutcome kMismatch = ParseOutcome::kTypeMismatch;

void ExpectCases(const std::vector<LineCase>& cases) {
  for (const LineCase& c : cases) {
    const ParsedNumber parsed = ParseNumber(c.line);
    EXPECT_EQ(parsed.outcome, c.outcome)
        << "line \"" << c.line << "\" gave " << OutcomeName(parsed.outcome) << ", expected "
        << OutcomeName(c.outcome);
    if (parsed.outcome == kValue && c.outcome == kValue) {
      EXPECT_EQ(Bits(parsed.value), Bits(c.value))
          << "line \"" << c.line << "\" gave " << std::hexfloat << parsed.value << ", expected " << c.value;
    }
  }
}

constexpr Single kLargestSingle = std::numeric_limits<Single>::max();

TEST(ParseNumber, TypedLinesGiveTheirValueOrRefusal) {
  ExpectCases({
      {"3", kValue, 3.0f},
      {" 3 ", kValue, 3.0f},
      {"+3", kValue, 3.0f},
      {"-2", kValue, -2.0f},
      {"3.5", kValue, 3.5f},
      {".5", kValue, 0.5f},
      {"5.", kValue, 5.0f},
      {"007", kValue, 7.0f},
      {"1e3", kValue, 1000.0f},
      {"1E+3", kValue, 1000.0f},
      {"2.5D-1", kValue, 0.25f},
      {"2.5d-1", kValue, 0.25f},
      {"1 2", kValue, 12.0f},
      {"- 7", kValue, -7.0f},
      {" - 1 2 . 5 e + 1 ", kValue, -125.0f},
      {"3e", kValue, 3.0f},
      {"3e-", kValue, 3.0f},
      {"e", kValue, 0.0f},
      {"E5", kValue, 0.0f},
      {"-E5", kValue, 0.0f},
      {"3 !", kValue, 3.0f},
      {"3#", kValue, 3.0f},
      {"3%", kValue, 3.0f},
      {"3&", kValue, 3.0f},
      {"3 % ", kValue, 3.0f},
      {"", kValue, 0.0f},
      {"   ", kValue, 0.0f},
      {"-", kValue, 0.0f},
      {".", kValue, 0.0f},
      {"..", kValue, 0.0f},
      {". . !", kValue, 0.0f},
      {"16777217", kValue, 16777216.0f},
      {"16777219", kValue, 16777220.0f},
      {"123456789", kValue, 123456792.0f},
      {"3.4028235E+38", kValue, kLargestSingle},
      {"-3.4028235E+38", kValue, -kLargestSingle},
      {"1E-50", kValue, 0.0f},
      {"-32768%", kValue, -32768.0f},
      {"32767%", kValue, 32767.0f},
      {"-2147483648&", kValue, -2147483648.0f},
      {"2147483647&", kValue, 2147483648.0f},
      {"0000000000000000000000000000012%", kValue, 12.0f},

      {"&H10", kValue, 16.0f},
      {"&h1f", kValue, 31.0f},
      {"&O17", kValue, 15.0f},
      {"&o17", kValue, 15.0f},
      {"&17", kValue, 15.0f},
      {"  &H10  ", kValue, 16.0f},
      {"&HFFFF", kValue, -1.0f},
      {"&H8000", kValue, -32768.0f},
      {"&H7FFF", kValue, 32767.0f},
      {"&H10000", kValue, 65536.0f},
      {"&HFFFF&", kValue, 65535.0f},
      {"&HFFFF!", kValue, -1.0f},
      {"&HFFFF%", kValue, -1.0f},
      {"&HFFFFFFFF", kValue, -1.0f},
      {"&H80000000", kValue, -2147483648.0f},
      {"&H-10", kValue, -16.0f},
      {"&H+10", kValue, 16.0f},
      {"&-17", kValue, -15.0f},
      {"&H-8000%", kValue, -32768.0f},
      {"&H-80000000&", kValue, -2147483648.0f},
      {"&H7FFFFFFF&", kValue, 2147483648.0f},  // 2^31 - 1 rounds to the nearest single
      {"&H1000001", kValue, 16777216.0f},
      {"&H", kValue, 0.0f},
      {"&", kValue, 0.0f},
      {"&H!", kValue, 0.0f},
      {"&37777777777", kValue, -1.0f},

      {"1,2", kStray, 0.0f},
      {"1,", kStray, 0.0f},
      {"abc", kStray, 0.0f},
      {"3x", kStray, 0.0f},
      {"1.2.3", kStray, 0.0f},
      {"..5", kStray, 0.0f},
      {"5-", kStray, 0.0f},
      {"+-5", kStray, 0.0f},
      {"3EE", kStray, 0.0f},
      {"3E+-1", kStray, 0.0f},
      {"3!!", kStray, 0.0f},
      {"3!%", kStray, 0.0f},
      {"&H 10", kStray, 0.0f},
      {"& H10", kStray, 0.0f},
      {"&H10 %", kStray, 0.0f},
      {"&H1 0", kStray, 0.0f},
      {"&18", kStray, 0.0f},
      {"&HG", kStray, 0.0f},
      {"&H10.5", kStray, 0.0f},

      {"3.5%", kMismatch, 0.0f},
      {"40000%", kMismatch, 0.0f},
      {"-32769%", kMismatch, 0.0f},
      {"1.5&", kMismatch, 0.0f},
      {"3.%", kMismatch, 0.0f},
      {"3e%", kMismatch, 0.0f},
      {"1E2&", kMismatch, 0.0f},
      {"2147483648&", kMismatch, 0.0f},
      {"-2147483649&", kMismatch, 0.0f},
      {"%", kMismatch, 0.0f},
      {"-&", kMismatch, 0.0f},
      {"1234567890123456789&", kMismatch, 0.0f},
      {"3.5%x", kMismatch, 0.0f},
      {"&H10000%", kMismatch, 0.0f},
      {"&HFFFFFFFF%", kMismatch, 0.0f},
      {"&HFFFFFFFF&", kMismatch, 0.0f},
      {"&H80000000&", kMismatch, 0.0f},
      {"&H-8001%", kMismatch, 0.0f},
      {"&H7FFFFFFF%", kMismatch, 0.0f},
      {"&H%", kMismatch, 0.0f},
      {"&H&", kMismatch, 0.0f},

      {"99999999999999999999999999999999999999999", kOverflow, 0.0f},
      {"1E39", kOverflow, 0.0f},
      {"-1E39", kOverflow, 0.0f},
      {"1E40", kOverflow, 0.0f},
      {"1E39%", kOverflow, 0.0f},
  });
}

TEST(ParseNumber, StopQuestionAcceptsTheFormsOfOne) {
  ExpectCases({
      {"1", kValue, 1.0f},
      {"1.0", kValue, 1.0f},
      {"+1", kValue, 1.0f},
      {" 1 ", kValue, 1.0f},
      {"1!", kValue, 1.0f},
      {"&H1", kValue, 1.0f},
  });
}

TEST(ParseNumber, LineEmptiedByEscReadsAsZero) {
  // Esc erases the typed text, so Enter then accepts an empty line.
  const ParsedNumber parsed = ParseNumber("");
  EXPECT_EQ(parsed.outcome, kValue);
  EXPECT_EQ(Bits(parsed.value), Bits(0.0f));
}

TEST(ParseNumber, ZeroIsAlwaysPositive) {
  ExpectCases({
      {"-0", kValue, 0.0f},
      {"-0.000", kValue, 0.0f},
      {"-", kValue, 0.0f},
      {"-1E-50", kValue, 0.0f},
      {"-7E-46", kValue, 0.0f},
      {"&H-0", kValue, 0.0f},
  });
}

TEST(ParseNumber, RoundsThroughExtendedThenDoubleThenSingle) {
  ExpectCases({
      // Exactly 1 + 2^-24 + 2^-57.9: just above the midpoint between 1 and the
      // next single, but the double nearest to it is that midpoint itself, which
      // ties to even. Rounding straight to single would give 1 + 2^-23.
      {"1.00000005960464478", kValue, 1.0f},
      // Just below a double midpoint by less than half a unit of the 64-bit
      // significand: the extended value is that midpoint, which ties up to a
      // double that is a single midpoint, which ties to even. Rounding straight
      // to double (and then to single) gives 0x1.488a5ep-4 instead.
      {"0.0802100785076618264", kValue, 0x1.488a5cp-4f},
      {"0.000741888914490118677", kValue, 0x1.84f6a4p-11f},
      // 18 digits of 10.70533800125122159217079 are below a double midpoint,
      // all of them above it: dropping the rest gives the lower single,
      // 0x1.56922p+3, where the full number would round to 0x1.569222p+3.
      {"10.70533800125122159217079", kValue, 0x1.56922p+3f},
      {"10.7053380012512215", kValue, 0x1.56922p+3f},
      // The overflow limit is checked on the double: this decimal lies below
      // 3.4028235677973366E+38, but its nearest double is that limit.
      {"3.4028235677973366E+38", kOverflow, 0.0f},
      {"3.40282356779733643E+38", kOverflow, 0.0f},
      {"3.40282356779733642E+38", kValue, kLargestSingle},
      {"3.4028235677973362E+38", kValue, kLargestSingle},
  });
}

TEST(ParseNumber, TinyValuesBecomeSubnormalOrZeroAndHugeOnesOverflow) {
  ExpectCases({
      {"1.4E-45", kValue, std::bit_cast<Single>(std::uint32_t{1})},
      {"7.1E-46", kValue, std::bit_cast<Single>(std::uint32_t{1})},
      {"7E-46", kValue, 0.0f},
      // Just above 2^-150, half the smallest subnormal; the extended and double
      // roundings bring it onto 2^-150 exactly, which ties to zero.
      {"7.00649232162408536E-46", kValue, 0.0f},
      {"2.8E-45", kValue, std::bit_cast<Single>(std::uint32_t{2})},
      {"2.1E-45", kValue, std::bit_cast<Single>(std::uint32_t{1})},
      {"1.1754942E-38", kValue, std::bit_cast<Single>(std::uint32_t{0x007FFFFF})},
      {"1.17549435E-38", kValue, std::bit_cast<Single>(std::uint32_t{0x00800000})},
      {"-1.4E-45", kValue, std::bit_cast<Single>(std::uint32_t{0x80000001})},
      {"1E-999999999", kValue, 0.0f},
      {"1E-99999999999999999999999999", kValue, 0.0f},
      {"0E999999999", kValue, 0.0f},
      {"E999999999", kValue, 0.0f},
      {"1E999999999", kOverflow, 0.0f},
      {"1E99999999999999999999999999", kOverflow, 0.0f},
      {"-1E999999999", kOverflow, 0.0f},
      {"1E308", kOverflow, 0.0f},
      {"1E400", kOverflow, 0.0f},
  });
}

TEST(ParseNumber, RadixNumberBeyondThirtyTwoBitsIsRefused) {
  ExpectCases({
      {"&H100000000", kOverflow, 0.0f},
      {"&H100000000 ", kOverflow, 0.0f},
      {"&H100000000!", kOverflow, 0.0f},
      {"&40000000000", kOverflow, 0.0f},
      {"&H1000000000", kStray, 0.0f},
      {"&H100000000x", kStray, 0.0f},
      {"&H100000000%", kMismatch, 0.0f},
      {"&H100000000&", kMismatch, 0.0f},
  });
}

TEST(ParseNumber, LongLinesOfDigits) {
  const std::string nines(255, '9');
  const std::string zeros(255, '0');
  // Dropped digits still count for the place of the point.
  const std::string shifted = "1" + std::string(246, '0') + "E-246";
  const std::string tinyFraction = "." + std::string(253, '0') + "1";
  const std::string onesThenPoint = std::string(18, '1') + std::string(20, '9') + ".9E-20";
  const std::string leadingZerosAfterPoint = "0." + std::string(53, '0') + "1E+60";
  const std::string longHex = "&H" + std::string(253, '0');
  const std::string longBlanks = std::string(127, ' ') + "5" + std::string(127, ' ');
  ExpectCases({
      {nines, kOverflow, 0.0f},
      {zeros, kValue, 0.0f},
      {shifted, kValue, 1.0f},
      {tinyFraction, kValue, 0.0f},
      {onesThenPoint, kValue, 0x1.8abef8p+56f},
      {leadingZerosAfterPoint, kValue, 1e6f},
      {longHex, kValue, 0.0f},
      {longBlanks, kValue, 5.0f},
      {std::string(255, '.'), kStray, 0.0f},
  });
}

}  // namespace
}  // namespace korv

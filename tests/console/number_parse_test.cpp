// The conversion of accepted lines: the value as stored, compared bit for bit,
// or the kind of refusal.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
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
      // Exactly (2f + 1) * 2^43 + 2^14 + 2^3 with f = 0x80002A: a tie at 64 bits
      // that goes to even, onto a double midpoint that goes to even, onto a
      // single midpoint that goes to even, f * 2^44. Any tie taken upward on
      // the way gives 0x1.000056p+67.
      {"147574700257583317E3", kValue, 0x1.000054p+67f},
      {"147574700257583317000", kValue, 0x1.000054p+67f},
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


// ---------------------------------------------------------------------------
// An independent reference for decimal lines. It knows the digits and the
// exponent from the parts the line was made of, finds the 64-bit significand
// by comparisons only (a binary search on exact products in base 10^9), and
// leaves the roundings to double and to single to the host's conversions.

using Decimal = std::vector<std::uint32_t>;  // base 10^9, least significant first
constexpr std::uint32_t kBase = 1'000'000'000;

Decimal DecimalOf(std::uint64_t value) {
  Decimal number;
  while (value != 0) {
    number.push_back(static_cast<std::uint32_t>(value % kBase));
    value /= kBase;
  }
  return number;
}

void Trim(Decimal& number) {
  while (!number.empty() && number.back() == 0) number.pop_back();
}

void Multiply(Decimal& number, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : number) {
    const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
    limb = static_cast<std::uint32_t>(product % kBase);
    carry = product / kBase;
  }
  while (carry != 0) {
    number.push_back(static_cast<std::uint32_t>(carry % kBase));
    carry /= kBase;
  }
  Trim(number);
}

void MultiplyByTwoTo(Decimal& number, int power) {
  for (; power >= 30; power -= 30) Multiply(number, 1u << 30);
  if (power > 0) Multiply(number, 1u << power);
}

void MultiplyByTenTo(Decimal& number, int power) {
  for (; power >= 9; power -= 9) Multiply(number, kBase);
  for (; power > 0; --power) Multiply(number, 10);
}

int Compare(const Decimal& a, const Decimal& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

std::string DecimalText(const Decimal& number) {
  if (number.empty()) return "0";
  std::string text = std::to_string(number.back());
  for (std::size_t i = number.size() - 1; i-- > 0;) {
    const std::string part = std::to_string(number[i]);
    text += std::string(9 - part.size(), '0') + part;
  }
  return text;
}

// The exact value digits * 10^power as numerator / denominator.
struct Exact {
  Decimal numerator;
  Decimal denominator;
};

Exact ExactOf(std::uint64_t digits, int power) {
  Exact exact{DecimalOf(digits), DecimalOf(1)};
  if (power >= 0) {
    MultiplyByTenTo(exact.numerator, power);
  } else {
    MultiplyByTenTo(exact.denominator, -power);
  }
  return exact;
}

// The sign of multiplier * 2^scale - value.
int CompareScaled(const Decimal& multiplier, int scale, const Exact& value) {
  // multiplier * denominator, by schoolbook multiplication
  const Decimal& left = multiplier;
  Decimal product(left.size() + value.denominator.size() + 1, 0);
  for (std::size_t i = 0; i < left.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < value.denominator.size() || carry != 0; ++j) {
      const std::uint64_t term = j < value.denominator.size()
                                     ? static_cast<std::uint64_t>(left[i]) * value.denominator[j]
                                     : 0;
      const std::uint64_t sum = product[i + j] + term + carry;
      product[i + j] = static_cast<std::uint32_t>(sum % kBase);
      carry = sum / kBase;
    }
  }
  Trim(product);
  Decimal right = value.numerator;
  if (scale >= 0) {
    MultiplyByTwoTo(product, scale);
  } else {
    MultiplyByTwoTo(right, -scale);
  }
  return Compare(product, right);
}

struct Reference {
  ParseOutcome outcome = ParseOutcome::kValue;
  Single value = 0.0f;
};

Reference ReferenceValue(std::uint64_t digits, int power, bool negative) {
  if (digits == 0) return {};
  if (power > 60) return {ParseOutcome::kOverflow, 0.0f};
  if (power < -120) return {};
  const Exact exact = ExactOf(digits, power);
  // The scale at which the value lies in [2^63, 2^64).
  int scale = static_cast<int>(std::floor((std::log10(static_cast<double>(digits)) + power) * 3.3219280948873623)) - 63;
  while (CompareScaled(DecimalOf(std::uint64_t{1} << 63), scale, exact) > 0) --scale;
  while (CompareScaled(DecimalOf(std::uint64_t{1} << 63), scale + 1, exact) <= 0) ++scale;
  std::uint64_t low = std::uint64_t{1} << 63;  // low * 2^scale <= value
  std::uint64_t high = ~std::uint64_t{0};
  while (low < high) {
    const std::uint64_t middle = low + (high - low) / 2 + 1;
    if (CompareScaled(DecimalOf(middle), scale, exact) <= 0) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  Decimal halfway = DecimalOf(low);
  Multiply(halfway, 2);
  halfway[0] += 1;  // 2 * low ends in an even limb, so nothing carries
  const int againstHalfway = CompareScaled(halfway, scale - 1, exact);
  double extended = std::ldexp(static_cast<double>(low >> 11), scale + 11);  // exact: 53 bits
  const double rest = std::ldexp(static_cast<double>(low & 0x7FF), scale);    // exact: 11 bits
  const bool roundUp = againstHalfway < 0 || (againstHalfway == 0 && (low & 1) != 0);
  const double unit = std::ldexp(1.0, scale);
  // The 64-bit value is extended + rest (+ unit); the host adds with one
  // rounding to double, to nearest with ties to even.
  extended = extended + (rest + (roundUp ? unit : 0.0));
  if (extended >= 3.4028235677973366E+38) return {ParseOutcome::kOverflow, 0.0f};
  const Single single = static_cast<Single>(extended);
  if (single == 0.0f) return {};
  return {ParseOutcome::kValue, negative ? -single : single};
}

// A decimal line made of parts, with blanks strewn through it.
struct MadeLine {
  std::string line;
  std::uint64_t digits = 0;
  int power = 0;
  bool negative = false;
};

std::string StrewBlanks(const std::string& text, std::mt19937_64& random) {
  std::string strewn;
  std::bernoulli_distribution blank(0.15);
  for (char c : text) {
    if (blank(random)) strewn += ' ';
    strewn += c;
  }
  if (blank(random)) strewn += ' ';
  return strewn;
}

MadeLine MakeDecimalLine(std::mt19937_64& random) {
  auto below = [&](int bound) { return static_cast<int>(random() % static_cast<std::uint64_t>(bound)); };
  auto digitsOf = [&](int count) {
    std::string text;
    const bool leadingZeros = below(4) == 0;
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + (leadingZeros && i < count / 2 ? 0 : below(10)));
    return text;
  };
  MadeLine made;
  std::string text;
  const int sign = below(3);
  made.negative = sign == 2;
  if (sign == 1) text += '+';
  if (sign == 2) text += '-';
  const std::string whole = digitsOf(below(26));
  const bool point = below(2) == 0;
  const std::string fraction = point ? digitsOf(below(26)) : "";
  text += whole;
  if (point) text += '.' + fraction;
  int exponent = 0;
  if (below(10) < 7) {
    text += "EeDd"[below(4)];
    exponent = below(131) - 70;
    if (exponent < 0) {
      text += '-';
    } else if (below(2) == 0) {
      text += '+';
    }
    if (below(20) != 0) {
      text += std::to_string(std::abs(exponent));
    } else {
      exponent = 0;  // the letter alone
    }
  }
  made.line = StrewBlanks(text, random);
  const std::string all = whole + fraction;
  const std::size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) return made;
  const std::string kept = all.substr(first, 18);
  made.digits = std::stoull(kept);
  made.power = static_cast<int>(whole.size()) - static_cast<int>(first + kept.size()) + exponent;
  return made;
}

void ExpectAgreesWithReference(const MadeLine& made) {
  const Reference expected = ReferenceValue(made.digits, made.power, made.negative);
  const ParsedNumber parsed = ParseNumber(made.line);
  ASSERT_EQ(parsed.outcome, expected.outcome) << "line \"" << made.line << "\"";
  if (expected.outcome == kValue) {
    ASSERT_EQ(Bits(parsed.value), Bits(expected.value))
        << "line \"" << made.line << "\" gave " << std::hexfloat << parsed.value << ", expected "
        << expected.value;
  }
}

TEST(ParseNumber, RandomDecimalLinesAgreeWithExactReference) {
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 100000; ++i) {
    ExpectAgreesWithReference(MakeDecimalLine(random));
    if (HasFatalFailure()) return;
  }
}

// Whole numbers, as typed at every pile question: all up to 3,000, those
// around 2^24 where single precision stops holding every whole number, and a
// spread up to 2^40, each as it is typed and with leading zeros and a sign.
TEST(ParseNumber, WholeNumbersAgreeWithExactReference) {
  std::vector<std::uint64_t> wholes;
  for (std::uint64_t n = 0; n <= 3000; ++n) wholes.push_back(n);
  for (std::uint64_t n = (1u << 24) - 40; n <= (1u << 24) + 40; ++n) wholes.push_back(n);
  std::mt19937_64 random(24);
  for (int i = 0; i < 20000; ++i) wholes.push_back(random() >> (24 + random() % 40));
  for (const std::uint64_t n : wholes) {
    const std::string digits = std::to_string(n);
    for (const std::string& line : {digits, "00" + digits, "-" + digits, " +" + digits + " "}) {
      ExpectAgreesWithReference(MadeLine{line, n, 0, line[0] == '-'});
      if (HasFatalFailure()) return;
    }
  }
}

// The digits and the power of ten of multiplier * 2^binary, written out exactly.
std::pair<std::string, int> ExactDecimal(std::uint64_t multiplier, int binary) {
  Decimal digits = DecimalOf(multiplier);
  if (binary >= 0) {
    MultiplyByTwoTo(digits, binary);
    return {DecimalText(digits), 0};
  }
  for (int k = 0; k < -binary; ++k) Multiply(digits, 5);
  return {DecimalText(digits), binary};
}

int BitLengthOf(std::uint64_t value) {
  int bits = 0;
  for (; value != 0; value >>= 1) ++bits;
  return bits;
}

// Midpoints between neighbouring singles, and the double midpoints right
// beside them, written out exactly or cut to 18 digits from below and above:
// the lines on which a wrong rounding at any of the three steps shows.
TEST(ParseNumber, LinesNearSingleMidpointsAgreeWithExactReference) {
  std::mt19937_64 random(77);
  for (int i = 0; i < 40000; ++i) {
    const std::uint32_t pattern = static_cast<std::uint32_t>(random() % 0x7F800000u);
    // The single is significand * 2^unitExponent; subnormals have the unit 2^-149.
    std::uint64_t significand = pattern & 0x007FFFFFu;
    int unitExponent = -149;
    if (pattern >= 0x00800000u) {
      significand |= 0x00800000u;
      unitExponent = static_cast<int>(pattern >> 23) - 150;
    }
    // The midpoint above it is (2 * significand + 1) * 2^(unitExponent - 1).
    std::uint64_t multiplier = 2 * significand + 1;
    int binary = unitExponent - 1;
    const int beside = static_cast<int>(random() % 3);  // the midpoint, or a double midpoint below or above it
    if (beside != 0) {
      const int widen = 54 - BitLengthOf(multiplier);
      multiplier <<= widen;
      binary -= widen;
      multiplier = beside == 1 ? multiplier - 1 : multiplier + 1;
    }
    auto [digitText, power] = ExactDecimal(multiplier, binary);
    switch (random() % 4) {
      case 0: break;                             // exactly
      case 1: digitText += "1"; --power; break;  // a hair above
      default:                                   // cut to 18 digits, then from below or above
        if (digitText.size() > 18) {
          power += static_cast<int>(digitText.size()) - 18;
          digitText.resize(18);
          if (random() % 2 == 0) digitText = std::to_string(std::stoull(digitText) + 1);
        }
        break;
    }
    MadeLine made;
    made.line = digitText + "E" + std::to_string(power);
    const std::string kept = digitText.substr(0, 18);
    made.digits = std::stoull(kept);
    made.power = power + static_cast<int>(digitText.size() - kept.size());
    ExpectAgreesWithReference(made);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace korv

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "console/number_text.hpp"
#include "support/exact_number_text.hpp"

namespace korv {
namespace {

using testing::ExactDecimalByLibrary;
using testing::ExactDecimalByLongMultiplication;
using testing::ReferenceNumberText;

float FromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

struct WrittenCase {
  const char* name;
  float value;
  const char* text;
};

TEST(FormatNumberTest, WritesChosenValues) {
  const WrittenCase cases[] = {
      {"0", 0.0f, " 0"},
      {"negative zero", -0.0f, " 0"},
      {"1", 1.0f, " 1"},
      {"5", 5.0f, " 5"},
      {"50", 50.0f, " 50"},
      {"99", 99.0f, " 99"},
      {"99.5", 99.5f, " 99.5"},
      {"just below 100", 99.99999f, " 99.99999"},
      {"100", 100.0f, " 100"},
      {"-99", -99.0f, "-99"},
      {"-1", -1.0f, "-1"},
      {"0.5", 0.5f, " .5"},
      {"-0.5", -0.5f, "-.5"},
      {"0.1", 0.1f, " .1"},
      {"1/3", 1.0f / 3.0f, " .3333333"},
      {"2/3", 2.0f / 3.0f, " .6666667"},
      {"0.05", 0.05f, " .05"},
      {"12.5", 12.5f, " 12.5"},
      {"-123.456", -123.456f, "-123.456"},
      {"3.14159265", 3.14159265f, " 3.141593"},
      {"1000", 1000.0f, " 1000"},
      {"1000000", 1000000.0f, " 1000000"},
      {"9999999", 9999999.0f, " 9999999"},
      {"10000000", 10000000.0f, " 1E+07"},
      {"12345678", 12345678.0f, " 1.234568E+07"},
      {"123456789", 123456789.0f, " 1.234568E+08"},
      {"16777216", 16777216.0f, " 1.677722E+07"},
      {"1048576.5 (a half goes up)", 1048576.5f, " 1048577"},
      {"1.0000001", 1.0000001f, " 1"},
      {"999999.94", 999999.94f, " 999999.9"},
      {"0.001", 0.001f, " .001"},
      {"0.1234567", 0.1234567f, " .1234567"},
      {"0.01234567 (eighth place)", 0.01234567f, " 1.234567E-02"},
      {"1E-7", 1E-7f, " .0000001"},
      {"1.5E-7", 1.5E-7f, " 1.5E-07"},
      {"1E-8", 1E-8f, " 1E-08"},
      {"1.2345678E-5", 1.2345678E-5f, " 1.234568E-05"},
      {"99999998000 (seven nines carry)", 99999998000.0f, " 1E+11"},
      {"-1E+10", -1E+10f, "-1E+10"},
      {"largest", std::numeric_limits<float>::max(), " 3.402823E+38"},
      {"smallest positive", std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
      {"negative largest", -std::numeric_limits<float>::max(), "-3.402823E+38"},
      {"smallest normal", std::numeric_limits<float>::min(), " 1.175494E-38"},
      {"largest subnormal", FromBits(0x007FFFFF), " 1.175494E-38"},
      {"0.9999999 stays below one", 0.9999999f, " .9999999"},
      {"9999999.5 carries into exponent form", 9999999.5f, " 1E+07"},
      {"seven digits before the point and a fraction", 1234567.25f, " 1234567"},
      {"last digit seven places after the point", 0.0000012f, " .0000012"},
      {"whole number with zeros up to seven digits", 2500000.0f, " 2500000"},
      {"2^-23 has a 17th digit 5", FromBits(0x34000000), " 1.192093E-07"},
  };
  for (const WrittenCase& c : cases) {
    EXPECT_EQ(FormatNumber(c.value), c.text) << c.name;
  }
}

// Checks one value against the reference; returns false on a mismatch so that
// a broken build reports a handful of values and not thousands.
bool MatchesReference(float value) {
  const std::string expected = ReferenceNumberText(ExactDecimalByLongMultiplication(value));
  const std::string written = FormatNumber(value);
  EXPECT_EQ(written, expected) << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(value);
  EXPECT_LE(written.size(), 13u);
  return written == expected;
}

void CheckAll(const std::vector<float>& values) {
  int mismatches = 0;
  for (float value : values) {
    if (!MatchesReference(value) && ++mismatches == 10) FAIL() << "stopping after 10 mismatches";
  }
}

// Every exponent field of finite values, both signs, subnormals included: the
// mantissa edges and a spread of random mantissas.
std::vector<float> SampleOfEveryExponent() {
  std::mt19937 random(20261222);
  std::uniform_int_distribution<std::uint32_t> mantissa(0, 0x7FFFFF);
  std::vector<float> values;
  for (std::uint32_t sign = 0; sign <= 1; ++sign) {
    for (std::uint32_t field = 0; field <= 254; ++field) {
      const std::uint32_t top = sign << 31 | field << 23;
      for (std::uint32_t edge : {0u, 1u, 2u, 0x400000u, 0x7FFFFEu, 0x7FFFFFu}) values.push_back(FromBits(top | edge));
      for (int i = 0; i < 150; ++i) values.push_back(FromBits(top | mantissa(random)));
    }
  }
  return values;
}

TEST(FormatNumberTest, MatchesExactReferenceForEveryExponent) { CheckAll(SampleOfEveryExponent()); }

// The nearest singles to x.xxxxxx5 * 10^p, and their neighbours, for every
// decimal exponent; exact halves k + 0.5 with seven digits before the point;
// and singles whose exact value has exactly 17 digits ending in 5, so that
// the first rounding meets an exact half. (Over all singles the rounding to 16
// digits never changes a text compared with rounding straight to 7, as the
// exhaustive check shows; these cases keep its half rule exercised anyway.)
std::vector<float> SampleNearHalves() {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> sevenDigits(1000000, 9999999);
  std::vector<float> values;
  for (int power = -45; power <= 38; ++power) {
    for (int i = 0; i < 40; ++i) {
      const std::string text = std::to_string(sevenDigits(random)) + "5e" + std::to_string(power - 7);
      const float nearest = std::strtof(text.c_str(), nullptr);
      if (!std::isfinite(nearest) || nearest == 0.0f) continue;
      float below = nearest;
      float above = nearest;
      for (int step = 0; step < 3; ++step) {
        below = std::nextafter(below, 0.0f);
        above = std::nextafter(above, std::numeric_limits<float>::infinity());
      }
      for (float v = below; v <= above && std::isfinite(v); v = std::nextafter(v, std::numeric_limits<float>::infinity())) {
        values.push_back(v);
        values.push_back(-v);
      }
    }
  }
  std::uniform_int_distribution<int> wholePart(1000000, 8388607);
  for (int i = 0; i < 2000; ++i) values.push_back(static_cast<float>(wholePart(random)) + 0.5f);

  // m * 2^-k is exact with the digits of m * 5^k: 17 of them for m * 5^k in [1e16, 1e17).
  for (int k = 1; k <= 149; ++k) {
    const double powerOfFive = std::pow(5.0, k);
    const double lowest = std::ceil(1e16 / powerOfFive);
    const double highest = std::min(std::floor(1e17 / powerOfFive) - 1, 16777215.0);
    if (lowest > highest) continue;
    std::uniform_int_distribution<std::uint32_t> odd(static_cast<std::uint32_t>(lowest), static_cast<std::uint32_t>(highest));
    for (int i = 0; i < 500; ++i) values.push_back(std::ldexp(static_cast<float>(odd(random) | 1), -k));
  }
  return values;
}

TEST(FormatNumberTest, MatchesExactReferenceNearHalves) { CheckAll(SampleNearHalves()); }

// Whole numbers, which the game prints most: all up to 20,000, those around
// the powers of ten and where seven digits no longer hold them, a spread up
// to 2^24, and their halves beside them.
std::vector<float> SampleOfWholeNumbers() {
  std::vector<float> values;
  const auto add = [&](float v) {
    values.push_back(v);
    values.push_back(-v);
    values.push_back(v + 0.5f);
    values.push_back(std::nextafter(v, 0.0f));
    values.push_back(std::nextafter(v, 2 * v + 1));
  };
  for (int n = 1; n <= 20000; ++n) add(static_cast<float>(n));
  for (int power = 10; power <= 100000000; power *= 10) {
    for (int n = power - 20; n <= power + 20; ++n) add(static_cast<float>(n));
  }
  for (int n = (1 << 24) - 20; n <= (1 << 24) + 20; ++n) add(static_cast<float>(n));
  std::mt19937 random(24);
  std::uniform_int_distribution<int> whole(1, 1 << 24);
  for (int i = 0; i < 20000; ++i) add(static_cast<float>(whole(random)));
  return values;
}

TEST(FormatNumberTest, MatchesExactReferenceForWholeNumbers) { CheckAll(SampleOfWholeNumbers()); }

// The exhaustive check uses the library's expansion for speed; it is only a
// fair reference if it agrees digit for digit with long multiplication.
TEST(ExactDecimalReferenceTest, LibraryExpansionAgreesWithLongMultiplication) {
  int mismatches = 0;
  for (float value : SampleOfEveryExponent()) {
    const testing::ExactDecimal byLibrary = ExactDecimalByLibrary(value);
    const testing::ExactDecimal byHand = ExactDecimalByLongMultiplication(value);
    EXPECT_TRUE(byLibrary == byHand) << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(value) << ": "
                                     << byLibrary.digits << "e" << byLibrary.exponent << " vs " << byHand.digits
                                     << "e" << byHand.exponent;
    if (!(byLibrary == byHand) && ++mismatches == 10) FAIL() << "stopping after 10 mismatches";
  }
}

}  // namespace
}  // namespace korv

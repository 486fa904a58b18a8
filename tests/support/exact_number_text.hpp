// An independent way to the number form, for checking FormatNumber: the exact
// decimal expansion as a digit string (from decimal long multiplication or from
// the library's exact conversion), rounded and laid out by string operations.
// Slow and plain on purpose; it shares no code with the console library.
#pragma once

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace korv::testing {

// magnitude = 0.digits * 10^exponent; digits has no leading and no trailing
// zeros, and is empty for zero.
struct ExactDecimal {
  std::string digits;
  int exponent = 0;
  bool negative = false;
  bool operator==(const ExactDecimal&) const = default;
};

inline void DropTrailingZeros(std::string& digits) {
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
}

// m * 2^q by schoolbook arithmetic on decimal digits: doubling for q >= 0,
// and m * 5^-q shifted -q places for q < 0.
inline ExactDecimal ExactDecimalByLongMultiplication(float value) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  ExactDecimal result;
  result.negative = (bits >> 31) != 0;
  const int field = static_cast<int>((bits >> 23) & 0xFF);
  std::uint32_t m = bits & 0x7FFFFF;
  int q = -149;
  if (field != 0) {
    m |= 0x800000;
    q = field - 150;
  }
  if (m == 0) return result;

  std::vector<int> littleEndian;  // one decimal digit per element
  for (std::uint32_t rest = m; rest != 0; rest /= 10) littleEndian.push_back(static_cast<int>(rest % 10));
  const int factor = q >= 0 ? 2 : 5;
  const int steps = q >= 0 ? q : -q;
  for (int step = 0; step < steps; ++step) {
    int carry = 0;
    for (int& digit : littleEndian) {
      const int product = digit * factor + carry;
      digit = product % 10;
      carry = product / 10;
    }
    if (carry != 0) littleEndian.push_back(carry);
  }
  for (auto it = littleEndian.rbegin(); it != littleEndian.rend(); ++it) result.digits.push_back(static_cast<char>('0' + *it));
  result.exponent = static_cast<int>(result.digits.size()) + (q >= 0 ? 0 : q);
  DropTrailingZeros(result.digits);
  return result;
}

// The same from the library's conversion with more digits than any single has
// (the smallest subnormal has 105 significant digits), which is exact.
inline ExactDecimal ExactDecimalByLibrary(float value) {
  ExactDecimal result;
  result.negative = std::signbit(value);
  if (value == 0.0f) return result;
  char text[160];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 120).ptr;
  const std::string written(text, end);
  const std::size_t letter = written.find('e');
  const std::size_t first = written[0] == '-' ? 1 : 0;
  result.digits.push_back(written[first]);
  result.digits += written.substr(first + 2, letter - first - 2);
  result.exponent = std::atoi(written.c_str() + letter + 1) + 1;
  DropTrailingZeros(result.digits);
  return result;
}

// Keeps `keep` digits; the next digit 5 or more adds one to the last kept digit.
inline void RoundHalfUp(ExactDecimal& value, std::size_t keep) {
  if (value.digits.size() <= keep) return;
  const bool up = value.digits[keep] >= '5';
  value.digits.resize(keep);
  if (up) {
    std::size_t position = keep;
    while (position > 0 && value.digits[position - 1] == '9') {
      value.digits[position - 1] = '0';
      --position;
    }
    if (position == 0) {
      value.digits.insert(value.digits.begin(), '1');
      ++value.exponent;
    } else {
      ++value.digits[position - 1];
    }
  }
  DropTrailingZeros(value.digits);
}

inline std::string LayOut(const ExactDecimal& rounded) {
  std::string text = rounded.negative ? "-" : " ";
  const std::string& d = rounded.digits;
  const int n = static_cast<int>(d.size());
  const int exponent = rounded.exponent;
  const int lastPlace = exponent - n;
  if (lastPlace >= -7 && lastPlace <= 7 && exponent <= 7) {
    if (exponent <= 0) {
      text.append(".").append(static_cast<std::size_t>(-exponent), '0').append(d);
    } else if (exponent >= n) {
      text.append(d).append(static_cast<std::size_t>(exponent - n), '0');
    } else {
      text.append(d, 0, static_cast<std::size_t>(exponent)).append(".").append(d, static_cast<std::size_t>(exponent));
    }
    return text;
  }
  text.append(d, 0, 1);
  if (n > 1) text.append(".").append(d, 1);
  const int shown = exponent - 1;
  text.append(shown < 0 ? "E-" : "E+");
  const int magnitude = std::abs(shown);
  if (magnitude < 10) text.append("0");
  text.append(std::to_string(magnitude));
  return text;
}

inline std::string ReferenceNumberText(ExactDecimal exact) {
  if (exact.digits.empty()) return " 0";
  RoundHalfUp(exact, 16);
  RoundHalfUp(exact, 7);
  return LayOut(exact);
}

// Whether rounding straight to 7 digits would give another text: the values
// for which the first rounding to 16 digits matters.
inline bool FirstRoundingMatters(const ExactDecimal& exact) {
  if (exact.digits.empty()) return false;
  ExactDecimal once = exact;
  RoundHalfUp(once, 7);
  ExactDecimal twice = exact;
  RoundHalfUp(twice, 16);
  RoundHalfUp(twice, 7);
  return !(once == twice);
}

}  // namespace korv::testing

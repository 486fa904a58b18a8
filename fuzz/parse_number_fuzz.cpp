// ParseNumber on any line: it never crashes, every accepted value is finite and
// never a negative zero, blanks inside a decimal line change nothing, and a
// plain decimal (digits, at most one point, an exponent, no inner blanks, no
// type mark) gives the value of an independent exact conversion.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/number_text.hpp"

namespace {

using korv::ParsedNumber;
using korv::ParseNumber;
using korv::ParseOutcome;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The line's decimal number as the exact conversion reads it: a mantissa of
// at most 18 significant digits (the rest is dropped, not rounded) and the
// power of ten of its last digit. Empty when the line is not a plain decimal.
struct PlainDecimal {
  bool negative = false;
  std::string digits;  // significant digits, no leading zeros
  long long exponent = 0;
};

std::optional<PlainDecimal> ReadPlainDecimal(std::string_view line) {
  std::size_t at = 0;
  const auto blanks = [&] {
    while (at < line.size() && line[at] == ' ') ++at;
  };
  blanks();
  PlainDecimal number;
  if (at < line.size() && (line[at] == '+' || line[at] == '-')) number.negative = line[at++] == '-';
  bool anyDigit = false;
  bool point = false;
  long long droppedOrFraction = 0;  // digits after the kept ones before the point, minus fraction digits kept
  for (; at < line.size(); ++at) {
    const char c = line[at];
    if (c == '.' && !point) {
      point = true;
    } else if (IsDigit(c)) {
      anyDigit = true;
      if (number.digits.empty() && c == '0') {
        if (point) --droppedOrFraction;
      } else if (number.digits.size() < 18) {
        number.digits.push_back(c);
        if (point) --droppedOrFraction;
      } else if (!point) {
        ++droppedOrFraction;
      }
    } else {
      break;
    }
  }
  if (!anyDigit) return std::nullopt;
  long long written = 0;
  if (at < line.size() && (line[at] == 'E' || line[at] == 'e' || line[at] == 'D' || line[at] == 'd')) {
    ++at;
    bool negativeExponent = false;
    if (at < line.size() && (line[at] == '+' || line[at] == '-')) negativeExponent = line[at++] == '-';
    // An exponent letter without digits is the exponent 0.
    for (; at < line.size() && IsDigit(line[at]); ++at) {
      // Far beyond any effect on a single, and far from the limits of long long.
      if (written < 1'000'000'000) written = written * 10 + (line[at] - '0');
    }
    if (negativeExponent) written = -written;
  }
  blanks();
  if (at != line.size()) return std::nullopt;
  number.exponent = written + droppedOrFraction;
  return number;
}

// The value of the digits rounded once to a 64-bit significand (the host's
// long double, which its library converts exactly), then to double, then to
// single; empty for the overflow refusal.
std::optional<float> ExactValue(const PlainDecimal& number) {
  if (number.digits.empty()) return 0.0f;
  long long exponent = number.exponent;
  if (exponent > 100000) exponent = 100000;
  if (exponent < -100000) exponent = -100000;
  const std::string text = number.digits + "e" + std::to_string(exponent);
  const long double extended = std::strtold(text.c_str(), nullptr);
  const double wide = static_cast<double>(extended);
  if (!(wide < 3.4028235677973366e38)) return std::nullopt;
  const float value = static_cast<float>(wide);
  return number.negative ? -value : value;
}

std::string WithoutBlanks(std::string_view line) {
  std::string text;
  for (const char c : line)
    if (c != ' ') text.push_back(c);
  return text;
}

[[noreturn]] void Finding(const char* what, std::string_view line) {
  std::fprintf(stderr, "parse_number_fuzz: %s for the line \"%.*s\"\n", what,
               static_cast<int>(line.size()), line.data());
  std::abort();
}

bool Same(const ParsedNumber& a, const ParsedNumber& b) {
  if (a.outcome != b.outcome) return false;
  if (a.outcome != ParseOutcome::kValue) return true;
  return a.value == b.value && std::signbit(a.value) == std::signbit(b.value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const ParsedNumber parsed = ParseNumber(line);
  if (parsed.outcome == ParseOutcome::kValue) {
    if (!std::isfinite(parsed.value)) Finding("an accepted value is not finite", line);
    if (parsed.value == 0 && std::signbit(parsed.value)) Finding("a negative zero", line);
  }

  // Blanks are ignored everywhere in a decimal number, and around it.
  if (line.find('&') == std::string_view::npos) {
    if (!Same(parsed, ParseNumber(WithoutBlanks(line)))) Finding("blanks change the outcome", line);
  }

  if (const auto plain = ReadPlainDecimal(line)) {
    const std::optional<float> expected = ExactValue(*plain);
    if (!expected) {
      if (parsed.outcome != ParseOutcome::kOverflow) Finding("no overflow refusal", line);
    } else {
      if (parsed.outcome != ParseOutcome::kValue) Finding("a plain decimal is refused", line);
      const float want = *expected == 0 ? 0.0f : *expected;
      if (parsed.value != want || std::signbit(parsed.value) != std::signbit(want)) {
        std::fprintf(stderr, "parse_number_fuzz: got %a, the exact conversion gives %a\n",
                     static_cast<double>(parsed.value), static_cast<double>(want));
        Finding("a value differs from the exact conversion", line);
      }
    }
  }
  return 0;
}

// FormatNumber on any finite single: the text has at most 13 characters, starts
// with its sign position, never shows a zero before the point, and ParseNumber
// reads it back to a value within the rounding to seven digits.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/number_text.hpp"

namespace {

using korv::ParsedNumber;
using korv::ParseOutcome;

[[noreturn]] void Finding(const char* what, float value, const std::string& text) {
  std::fprintf(stderr, "format_number_fuzz: %s: value %a (%.9g) gave \"%s\"\n", what,
               static_cast<double>(value), static_cast<double>(value), text.c_str());
  std::abort();
}

// The decimal exponent E of the magnitude: 10^(E-1) <= magnitude < 10^E, read
// from the host's exact decimal expansion (21 digits cannot round up to the
// next power of ten for a single that is not one itself).
int DecimalExponent(float magnitude) {
  char text[64];
  std::snprintf(text, sizeof text, "%.20e", static_cast<double>(magnitude));
  return std::atoi(std::strchr(text, 'e') + 1) + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t bits;
  std::memcpy(&bits, data, 4);
  float value;
  std::memcpy(&value, &bits, 4);
  if (!std::isfinite(value)) return 0;

  const std::string text = korv::FormatNumber(value);
  if (text.empty() || text.size() > 13) Finding("the text is empty or longer than 13", value, text);
  const char sign = std::signbit(value) && value != 0 ? '-' : ' ';
  if (text[0] != sign) Finding("wrong sign position", value, text);
  if (text.size() >= 3 && text[1] == '0' && text[2] == '.') Finding("a zero before the point", value, text);
  if (value == 0) {
    if (text != " 0") Finding("zero is not \" 0\"", value, text);
    return 0;
  }

  const ParsedNumber parsed = korv::ParseNumber(text);
  if (parsed.outcome != ParseOutcome::kValue) Finding("the text is not read back", value, text);

  // Seven digits leave at most half a unit of the seventh digit (and the first
  // rounding to sixteen digits a trace more); reading the decimal back rounds
  // it to a single once more, at most half a unit in the last place (and the
  // rounding through double a trace more).
  const long double magnitude = std::fabs(static_cast<long double>(value));
  const long double digitUnit = std::pow(10.0L, DecimalExponent(std::fabs(value)) - 7);
  const float back = std::fabs(parsed.value);
  const long double placeUnit =
      static_cast<long double>(std::nextafter(back, INFINITY)) - static_cast<long double>(back);
  const long double allowed = 0.5L * digitUnit * (1 + 1e-9L) + 0.5L * placeUnit * (1 + 1e-6L);
  if (std::fabs(static_cast<long double>(back) - magnitude) > allowed) {
    std::fprintf(stderr, "format_number_fuzz: read back as %a\n", static_cast<double>(parsed.value));
    Finding("the text does not read back within the seven-digit rounding", value, text);
  }
  if (std::signbit(parsed.value) != std::signbit(value)) Finding("the sign is lost", value, text);
  return 0;
}

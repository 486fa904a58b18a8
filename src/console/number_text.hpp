// The number form and the conversion of typed lines: pure functions.
#pragma once

#include <string>
#include <string_view>

#include "numeric/single.hpp"

namespace korv {

// The sign character (blank or "-") and the body: at most 13 characters.
std::string FormatNumber(Single value);
// The same characters into text, which has room for kNumberTextCapacity;
// their count.
inline constexpr int kNumberTextCapacity = 16;
int FormatAnyNumberInto(Single value, char* text);
inline int FormatNumberInto(Single value, char* text) {
  // The piles and the matches, whole numbers below 100, without a call.
  // (Minus zero is 0 here, as in the zero pattern's own text.)
  if (value >= 0 && value < 100) {
    const int whole = static_cast<int>(value);
    if (static_cast<Single>(whole) == value) {
      text[0] = ' ';
      if (whole < 10) {
        text[1] = static_cast<char>('0' + whole);
        return 2;
      }
      text[1] = static_cast<char>('0' + whole / 10);
      text[2] = static_cast<char>('0' + whole % 10);
      return 3;
    }
  }
  return FormatAnyNumberInto(value, text);
}

enum class ParseOutcome { kValue, kStrayText, kOverflow, kTypeMismatch };

struct ParsedNumber {
  ParseOutcome outcome = ParseOutcome::kValue;
  Single value = 0.0f;  // valid only for kValue
};

ParsedNumber ParseNumber(std::string_view line);

}  // namespace korv

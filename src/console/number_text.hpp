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
int FormatNumberInto(Single value, char* text);

enum class ParseOutcome { kValue, kStrayText, kOverflow, kTypeMismatch };

struct ParsedNumber {
  ParseOutcome outcome = ParseOutcome::kValue;
  Single value = 0.0f;  // valid only for kValue
};

ParsedNumber ParseNumber(std::string_view line);

}  // namespace korv

// The number form and the conversion of typed lines: pure functions.
#pragma once

#include <string>
#include <string_view>

#include "numeric/single.hpp"

namespace korv {

// The sign character (blank or "-") and the body: at most 13 characters.
std::string FormatNumber(Single value);

enum class ParseOutcome { kValue, kStrayText, kOverflow, kTypeMismatch };

struct ParsedNumber {
  ParseOutcome outcome = ParseOutcome::kValue;
  Single value = 0.0f;  // valid only for kValue
};

ParsedNumber ParseNumber(std::string_view line);

}  // namespace korv

// The explanation of a position as one JSON object on one line, for
// teachers' own tools and for the page's panel beside the screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "explain/explanation.hpp"

namespace korv::explain {

std::string JsonOf(const Explanation& facts);

// The JSON of the position; for piles that the entry would refuse, the object
// {"error": the refusal}.
std::string ExplainJson(const std::vector<int>& piles);

// The JSON of the position written as text, sizes between blanks or commas
// ("3,4,5"), as korv --explain reads a line; for a refused one the object
// {"error": the refusal, naming what was refused}.
std::string ExplainJsonOfText(std::string_view text);

}  // namespace korv::explain

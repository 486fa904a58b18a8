#include "game/rules.hpp"

namespace korv {

// Counts of 0, negative or fractional counts up to 50 are accepted: they ask
// for fewer sizes and stay within the tables.
const char* CheckPileCount(Single value) {
  if (value > 50) return "At most 50 piles";
  return nullptr;
}

// The game counts matches in whole numbers, and its binary digits and pile
// tables are made for sizes up to 50.
const char* CheckPileSize(Single value) {
  // Within 0 to 50 the conversion to int drops exactly the fraction.
  if (!(value >= 0 && value <= 50) || static_cast<Single>(static_cast<int>(value)) != value) {
    return "A pile holds 0 to 50 matches";
  }
  return nullptr;
}

}  // namespace korv

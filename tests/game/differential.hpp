// The game compared with its reference rendering: the same typed answers go
// into a turn of each, and the turns must write the same bytes, leave the same
// colour set and end (or return) the same way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korv::testing {

struct Position {
  std::string pileCount;  // as typed, so that odd counts such as "2.5" or "-0" can be given
  std::vector<int> sizes;
};

// The answers of one turn: the count, the sizes it asks for, and a stop answer
// that starts the next turn, so that a turn returns.
std::string TurnInput(const Position& position);

// Empty when both renderings play the position alike; otherwise what differs.
std::string CompareWithReference(const Position& position);

// A random position numbered `index`: 1 to 50 piles of at most a random limit
// up to 50, every other one brought to zero parity when it can be, so that
// about half of them reach the move choice. The same index gives the same
// position.
Position RandomPosition(std::uint64_t index);

}  // namespace korv::testing

/*
 * Feeds one typed position to the game and to its reference and puts into words where the two runs
 * part. Both turns read the same input string, so a difference comes from the turns themselves.
 * Positions can also be drawn from an index, which is the whole seed.
 */
#include "differential.hpp"

#include <random>

#include "game/game.hpp"
#include "reference_game.hpp"
#include "turn_run.hpp"

namespace korv::testing {

std::string TurnInput(const Position& position) {
  // Each answer ends in a carriage return: count 2.5 with sizes 3 and 5 gives 2.5, 3, 5, 0.
  std::string input = position.pileCount + "\r";
  for (const int size : position.sizes) input += std::to_string(size) + "\r";
  return input + "0\r";
}

std::string CompareWithReference(const Position& position) {
  const std::string input = TurnInput(position);
  const TurnRun game = PlayTurn(&RunTurn, input);
  const TurnRun reference = PlayTurn(&reference::RunTurn, input);
  if (game == reference) return {};
  std::string difference = "input \"" + input + "\"\n";
  if (game.output != reference.output) {
    difference += "game wrote:\n" + game.output + "\nreference wrote:\n" + reference.output + "\n";
  }
  if (game.attribute != reference.attribute) difference += "the colours differ\n";
  if (game.ended != reference.ended || game.stopAsked != reference.stopAsked) {
    difference += "the ends differ\n";
  }
  return difference;
}

Position RandomPosition(std::uint64_t index) {
  std::mt19937_64 random(index);
  const auto draw = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const int piles = draw(1, 50);
  const int limit = draw(0, 50);
  Position position{std::to_string(piles), {}};
  int parity = 0;
  for (int pile = 1; pile <= piles; ++pile) {
    position.sizes.push_back(draw(0, limit));
    parity ^= position.sizes.back();
  }
  // The last pile takes the size that cancels the parity of the others.
  const int rest = parity ^ position.sizes.back();
  // With 3 and 5 before it, the last pile becomes 6, and 3 ^ 5 ^ 6 is 0. Sizes up to 50 can xor to
  // as much as 63, hence the bound.
  if (index % 2 == 1 && rest <= 50) position.sizes.back() = rest;
  return position;
}

}  // namespace korv::testing

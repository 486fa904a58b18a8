/*
 * Calls the two entry checks directly with single-precision values on both sides of their limits,
 * and compares the message each returns with the expected text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/game.hpp"

namespace korv {
namespace {

// A null message means accepted; it is replaced before the string is built, since a string must
// not be made from null.
std::string Refusal(const char* message) { return message ? message : "accepted"; }

TEST(EntryChecksTest, PileCountAboveFiftyIsRefused) {
  struct Case {
    Single count;
    const char* result;
  };
  // The count is compared with its fraction: 50.5 is refused, though its whole part is 50.
  const Case cases[] = {
      {50, "accepted"},       {49.5f, "accepted"},         {2.5f, "accepted"},
      {0, "accepted"},        {-2, "accepted"},            {-1e30f, "accepted"},
      {50.5f, "At most 50 piles"}, {51, "At most 50 piles"}, {1e30f, "At most 50 piles"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Refusal(CheckPileCount(c.count)), c.result) << c.count;
  }
}

TEST(EntryChecksTest, PileSizeMustBeAWholeNumberFromZeroToFifty) {
  struct Case {
    Single size;
    const char* result;
  };
  const char* const refused = "A pile holds 0 to 50 matches";
  // Negative zero equals 0 and passes, while NaN fails every ordered comparison and must still be
  // refused.
  const Case cases[] = {
      {0, "accepted"},  {-0.0f, "accepted"}, {1, "accepted"},  {50, "accepted"},
      {-1, refused},    {-0.5f, refused},    {0.3f, refused},  {1.3f, refused},
      {2.5f, refused},  {50.5f, refused},    {51, refused},    {1e30f, refused},
      {49.99999f, refused}, {1e-7f, refused}, {-1e30f, refused},
      {std::numeric_limits<Single>::quiet_NaN(), refused},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Refusal(CheckPileSize(c.size)), c.result) << c.size;
  }
}

}  // namespace
}  // namespace korv

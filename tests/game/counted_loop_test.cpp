/*
 * Checks CountUp and CountDown against plain loops that store the counter as a Single after every
 * step. Both sides collect their counters for the same table of limits, and the two lists must
 * agree in length, order and value. Two more cases take CountUp to a limit just below 2^24 and
 * through an exception thrown by its body.
 */
#include "game/counted_loop.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace korv {
namespace {

// The counters a loop gives its body, taken one store at a time.
std::vector<Single> StoredCountersUp(Single limit) {
  std::vector<Single> counters;
  for (Single counter = 1; counter <= limit; counter = Store(counter + 1.0)) counters.push_back(counter);
  return counters;
}

// The fraction of start is kept: 3.5 gives 3.5, 2.5, 1.5, while 0.5 gives nothing.
std::vector<Single> StoredCountersDown(Single start) {
  std::vector<Single> counters;
  for (Single counter = start; counter >= 1; counter = Store(counter - 1.0)) counters.push_back(counter);
  return counters;
}

// A NaN fails both loop comparisons, so it expects no pass at all.
const Single kLimits[] = {0,    0.5f, 0.99f, 1,    1.5f, 3,     3.5f, 3.7f, 50,
                          -0.0f, -2,  -2.5f, 1e-30f, std::numeric_limits<Single>::quiet_NaN()};

TEST(CountedLoopTest, CountingUpGivesTheCountersOfTheStoredLoop) {
  for (const Single limit : kLimits) {
    std::vector<Single> counters;
    CountUp(limit, [&](auto counter) { counters.push_back(counter); });
    EXPECT_EQ(counters, StoredCountersUp(limit)) << limit;
  }
}

TEST(CountedLoopTest, CountingDownGivesTheCountersOfTheStoredLoop) {
  for (const Single start : kLimits) {
    std::vector<Single> counters;
    CountDown(start, [&](auto counter) { counters.push_back(counter); });
    EXPECT_EQ(counters, StoredCountersDown(start)) << start;
  }
}

// Just below 2^24 the counters are still every whole number up to the limit.
TEST(CountedLoopTest, TheLastExactLimitStillEndsOnIt) {
  const Single limit = 16777215.0f;
  int passes = 0;
  Single last = 0;
  CountUp(limit, [&](auto counter) {
    ++passes;
    last = counter;
  });
  EXPECT_EQ(passes, 16777215);
  EXPECT_EQ(last, limit);
}

TEST(CountedLoopTest, ACounterOutsideTheSubscriptRangeFaultsAtTheSubscript) {
  // Stays -1 if nothing is thrown, which fails the check below too.
  int code = -1;
  try {
    CountUp(40000, [&](auto counter) { static_cast<void>(ToIndex(counter)); });
  } catch (const RunEnd& end) {
    code = end.code;
  }
  EXPECT_EQ(code, kFaultOverflow);
}

}  // namespace
}  // namespace korv

// The faults of the numeric rules that no answer of the dialogue can reach
// (the entry checks keep every typed position inside the rules): each one is
// raised by its operation and ended on an in-memory system, and the bytes of
// its report are compared whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/finish_run.hpp"
#include "console/screen_fixture.hpp"
#include "runtime/faults.hpp"
#include "numeric/single.hpp"
#include "support/integer_rules.hpp"
#include "support/end_of.hpp"

namespace korv {
namespace {

using testing::EndOf;
using testing::ScreenFixture;

// A place of the game that calls the failing operation; the report must name
// it, not the numeric module.
constexpr Here kCaller{"src/game/analysis.cpp", 0x2A7};

std::string ReportedPlace() {
  const FaultLocation where = LocationOf(kCaller);
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", where.block, where.offset);
  return text;
}

struct FaultCase {
  const char* name;
  void (*operation)();
  const char* message;
};

const FaultCase kFaultCases[] = {
    {"power of zero to a negative exponent", [] { Power(0, -1, kCaller); },
     "Illegal function call"},
    {"power of a negative base to a fraction", [] { Power(-2, 0.5, kCaller); },
     "Illegal function call"},
    {"nonzero over zero", [] { Divide(1, 0, kCaller); }, "Division by zero"},
    {"integer quotient by zero", [] { IntQuotient(7, 0, kCaller); }, "Division by zero"},
    {"integer remainder by zero", [] { IntRemainder(7, 0, kCaller); }, "Division by zero"},
    {"zero over zero", [] { Divide(0, 0, kCaller); }, "Overflow"},
    {"store beyond the largest single", [] { Store(3.0e38 + 3.0e38, kCaller); }, "Overflow"},
    {"index beyond 32767", [] { ToIndex(32767.5f, kCaller); }, "Overflow"},
    {"long of 2 to the 31", [] { ToLong(2147483648.0f, kCaller); }, "Overflow"},
    {"exclusive-or of a value beyond the long range", [] { LongXor(1, 3e9f, kCaller); },
     "Overflow"},
    {"power beyond the working range", [] { Power(2, 40000, kCaller); }, "Overflow"},
    {"a fault number without a text of its own", [] { RaiseFault(1, kCaller); },
     "Unprintable error"},
    {"the highest fault number", [] { RaiseFault(255, kCaller); }, "Unprintable error"},
};

TEST(FaultReport, EveryNumericFaultEndsWithItsExactReport) {
  for (const FaultCase& c : kFaultCases) {
    ScreenFixture screen(DisplayMode{}, /*outputIsConsole=*/false, /*inputIsConsole=*/false);
    const int status = FinishRun(screen.console, EndOf(c.operation));
    EXPECT_EQ(screen.system.output, std::string("\r\n") + c.message +
                                 " in module KORV     at address " + ReportedPlace() + "\r\n")
        << c.name;
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_FALSE(screen.display.Cursor().shape.hidden) << c.name;  // the cursor given back
    EXPECT_EQ(screen.system.pauses, 0) << c.name;  // neither stream is the console
  }
}

TEST(FaultReport, OnTheConsoleTheReportIsFollowedByTheKeyWait) {
  ScreenFixture screen;
  screen.keyboard.Type("k");
  screen.keyboard.waitingLimit = 0;  // typed after the prompt
  FinishRun(screen.console, EndOf([] { Divide(-3, 0, kCaller); }));
  EXPECT_EQ(screen.Rows(4), (std::vector<std::string>{
                                "", "Division by zero in module KORV     at address " + ReportedPlace(),
                                "", "Hit any key to return to system"}));
  EXPECT_EQ(screen.system.pauses, 1);
  EXPECT_EQ(screen.keyboard.keysRead, 1);
}

}  // namespace
}  // namespace korv

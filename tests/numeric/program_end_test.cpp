/*
 * Drives ends of the run (faults, a break, a normal end, a refused start) and checks what
 * FinishRun writes and gives back. EndOf turns the thrown RunEnd into a value, which goes to
 * FinishRun along with a MemorySystem whose counters and output string the assertions read
 * afterwards. A lambda that sets a flag shows whether the restore step ran. The catalogue and
 * location tests need no system at all.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "numeric/catalogue.hpp"
#include "numeric/faults.hpp"
#include "numeric/program_end.hpp"
#include "support/memory_system.hpp"
#include "support/run_end.hpp"

namespace korv {
namespace {

using testing::EndOf;
using testing::MemorySystem;

// Pads both halves to four upper-case hex digits, so block 0x1A with offset 0x94 gives 001A:0094.
std::string Location(const RunEnd& end) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", end.where.block, end.where.offset);
  return text;
}

TEST(Catalogue, EveryMessageOfTheProgramHasItsText) {
  struct Case {
    std::uint16_t code;
    const char* text;
  } const cases[] = {
      {5, "Illegal function call"},  {6, "Overflow"},
      {11, "Division by zero"},      {62, "Input past end of file"},
      {1, "Unprintable error"},      {255, "Unprintable error"},
      {0x800D, "*Break*"},           {0x9800, "Requires DOS 2.10 or later"},
  };
  for (const Case& c : cases) EXPECT_EQ(FaultText(c.code), c.text) << c.code;
  EXPECT_EQ(CatalogueText(kKeyRedoFromStart), "Redo from start");
  EXPECT_EQ(CatalogueText(kKeyHitAnyKey), "Hit any key to return to system");
  EXPECT_EQ(CatalogueText(0x1234), "Unprintable error");
}

TEST(FaultLocation, NamesTheCallingPlaceStably) {
  // The two calls must stay on separate lines, since the offset comes from the line of the call.
  const RunEnd first = EndOf([] { RaiseFault(kFaultOverflow); });
  const RunEnd again = EndOf([] { RaiseFault(kFaultOverflow); });
  EXPECT_EQ(first.code, kFaultOverflow);
  EXPECT_NE(first.where.offset, again.where.offset);  // two lines, two places
  EXPECT_EQ(first.where.block, again.where.block);    // one file, one block
}

TEST(FaultEnd, ReportIsOneLineWithModuleAndLocation) {
  MemorySystem system;
  const RunEnd end = EndOf([] { RaiseFault(kFaultOverflow); });
  bool restored = false;
  EXPECT_EQ(FinishRun(system, end, {}, [&] { restored = true; }), 0);
  // The address is taken from the same RunEnd, so moving lines in this file does not break the
  // comparison.
  EXPECT_EQ(system.output, "\r\nOverflow in module KORV     at address " + Location(end) + "\r\n");
  EXPECT_TRUE(restored);
  EXPECT_EQ(system.keysWaitedFor, 0);  // neither stream is the console
}

TEST(FaultEnd, NumberWithoutTextIsUnprintable) {
  MemorySystem system;
  const RunEnd end = EndOf([] { RaiseFault(1); });
  FinishRun(system, end, {}, nullptr);
  // The 24 characters end just after "in m", which leaves the address out of the comparison.
  EXPECT_EQ(system.output.substr(0, 24), "\r\nUnprintable error in m");
}

TEST(FaultEnd, WaitsForAKeyOnlyWhenBothStreamsAreTheConsole) {
  struct Case {
    bool in, out;
    int waits;
  } const cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}, {false, false, 0}};
  for (const Case& c : cases) {
    MemorySystem system("", c.in, c.out);
    // Built directly rather than thrown, as the location plays no part in the key wait.
    FinishRun(system, RunEnd{kFaultInputPastEnd, {}}, {}, nullptr);
    EXPECT_EQ(system.keysWaitedFor, c.waits) << c.in << c.out;
    if (c.waits) {
      EXPECT_EQ(system.keyboardFlushes, 1);  // keys typed before the prompt do not count
      EXPECT_EQ(system.pauses, 1);
      const std::string tail = "\r\n\r\nHit any key to return to system\r\n";
      // Output shorter than the tail would wrap the start position, and substr would then throw,
      // which also fails the test.
      EXPECT_EQ(system.output.substr(system.output.size() - tail.size()), tail);
    }
  }
}

TEST(BreakEnd, WritesBreakWithoutLineEndsAndWaitsOnTheConsole) {
  MemorySystem system("", true, true);
  const RunEnd end = EndOf([] { BreakEnd(); });
  FinishRun(system, end, {}, nullptr);
  // One line end stands between the break text and the prompt, where a fault report has a blank
  // line.
  EXPECT_EQ(system.output, "*Break*\r\nHit any key to return to system\r\n");
  EXPECT_EQ(system.keyboardFlushes, 2);  // once for the break, once before the key wait
  EXPECT_EQ(system.keysWaitedFor, 1);
}

TEST(EndProgram, WritesNothingAndGivesTheSettingsBack) {
  MemorySystem system("", true, true);
  const auto saved = StartUp(system);
  // ASSERT rather than EXPECT, because the settings are dereferenced below.
  ASSERT_TRUE(saved.has_value());
  EXPECT_FALSE(system.breakChecking);  // off for the run
  bool restored = false;
  EXPECT_EQ(FinishRun(system, EndOf([] { EndProgram(); }), *saved, [&] { restored = true; }), 0);
  EXPECT_EQ(system.output, "");
  EXPECT_TRUE(restored);
  EXPECT_TRUE(system.breakChecking);
  EXPECT_EQ(system.keysWaitedFor, 0);
}

TEST(StartUp, RefusesTooOldASystem) {
  MemorySystem system("", true, true);
  // The minor number counts hundredths: {2, 1} is 2.01 and thus older than 2.10, which is {2, 10}.
  system.version = {2, 1};
  try {
    StartUp(system);
    FAIL() << "the start-up did not refuse";
  } catch (const RunEnd& refusal) {
    bool restored = false;
    FinishRun(system, refusal, {}, [&] { restored = true; });
    EXPECT_EQ(system.output, "\r\nRequires DOS 2.10 or later\r\n");
    EXPECT_FALSE(restored);  // nothing was set up yet
    EXPECT_EQ(system.keysWaitedFor, 0);
    EXPECT_TRUE(system.breakChecking);
  }
  system.version = {1, 0};
  EXPECT_FALSE(StartUp(system).has_value());  // ends at once, writing nothing
  system.version = {2, 10};
  EXPECT_TRUE(StartUp(system).has_value());
}

}  // namespace
}  // namespace korv

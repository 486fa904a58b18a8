// What the ends of a run write and what they do besides: the start-up check of
// the system, and the texts of the fault report, the break and the refusal.
// The console writes them where standard output goes (see console/run_end.hpp).
#pragma once

#include <string>

#include "numeric/faults.hpp"
#include "runtime/system.hpp"

namespace korv {

// The system this program runs on, for the start-up check.
inline constexpr SystemVersion kSystemVersion{7, 0};

// Checks the system version: true when the run may start, false when the
// system is too old to write anything on (the run ends at once, silently).
// One too old to run on throws the RunEnd of the refusal.
bool StartUp(System& system);

// The bytes an end writes before its key wait: the report of a fault (a line
// end, the message, the module and the location, a line end), "*Break*" for
// the break, the message alone between line ends for the refusal, nothing for
// the orderly end.
std::string EndReport(const RunEnd& end);

// Whether the end waits for a key when both standard streams are the console:
// the faults and the break do.
bool EndWaitsForKey(const RunEnd& end);

// Whether the end gives back what the start set up: all ends but the refusal,
// which comes before anything was set up.
bool EndRestores(const RunEnd& end);

// The refusal written straight to standard output; the exit status, 0.
int RefuseStart(System& system, const RunEnd& refusal);

}  // namespace korv

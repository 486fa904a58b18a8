// The end of a run, in one place: what each end writes, whether it waits for
// a key, what it gives back, and the writing itself. The texts go where
// standard output goes; when that is the console they are written the way the
// system's character output writes, at the output position, continuing where
// the console output stopped.
#pragma once

#include <string>
#include <string_view>

#include "console/console.hpp"
#include "runtime/faults.hpp"

namespace korv {

// The bytes an end writes before its key wait: the report of a fault (a line
// end, the message, the module and the location, a line end), "*Break*" for
// the break, the message alone between line ends for the refusal of a start,
// nothing for the orderly end.
std::string EndReport(const RunEnd& end);

// Writes the end's report, waits for a key when the end asks for it and both
// standard streams are the console, and gives the console back (the cursor
// in its start shape at the output position). Returns the exit status, 0.
int FinishRun(Console& console, const RunEnd& end);

// The bytes of an end: onto the screen by character output when standard
// output is the console, else to standard output. The bell goes to standard output in
// either case.
void WriteEndText(Console& console, std::string_view text);

}  // namespace korv

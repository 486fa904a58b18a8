// The end of a run on the console: its texts go where standard output goes,
// and when that is the console they are written like a teletype at the output
// position, continuing where the console output stopped.
#pragma once

#include <string_view>

#include "console/console.hpp"
#include "numeric/faults.hpp"

namespace korv {

// Writes the end's report, waits for a key when the end asks for it and both
// standard streams are the console, and gives the console back (the cursor
// in its start shape at the output position). Returns the exit status, 0.
int FinishRun(Console& console, const RunEnd& end);

// The bytes of an end: onto the screen as a teletype when standard output is
// the console, else to standard output. The bell goes to standard output in
// either case.
void WriteEndText(Console& console, std::string_view text);

}  // namespace korv

// What every operation that touches the display shares: the set-up that waits
// for the first console operation, and the display cursor that follows the
// output position.
#pragma once

#include "console/console.hpp"

namespace korv {

// Runs once, at the first console operation after StartConsole: a graphics
// mode found at start becomes a text mode of its width, a cursor found on the
// bottom row costs one scroll of the text area. Later calls do nothing.
void PrepareDisplay(Console& console);

// Puts the display's own cursor on the output position, so that what the
// operating system writes to the console continues there. A full row keeps
// the cursor in its last column.
void PlaceCursor(Console& console);

}  // namespace korv

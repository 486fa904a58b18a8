// What every operation that touches the display shares: the set-up that waits
// for the first console operation, and the display cursor that follows the
// output position.
#pragma once

#include "console/console.hpp"

namespace korv {

// Runs once, at the first console operation after StartConsole: a graphics
// mode found at start becomes a text mode of its width, a cursor found on the
// bottom row costs one scroll of the text area. Later calls do nothing, and
// cost no call.
void SetUpDisplay(Console& console);
inline void PrepareDisplay(Console& console) {
  if (!console.started) SetUpDisplay(console);
}

// Puts the display's own cursor on the output position, so that what the
// operating system writes to the console continues there. A full row keeps
// the cursor in its last column.
void PlaceCursor(Console& console);

// The output position goes down one row of the window from row top to row
// bottom; from the window's last row (or below it) the window scrolls up
// instead, its last row blank in the current colours, and the position stays
// on that row. The column is the caller's.
void LineFeedIn(Console& console, std::uint8_t top, std::uint8_t bottom);

}  // namespace korv

// The screen mode a window gets: the PC's text modes are 80 or 40 columns
// wide, and korv's grid takes every row the window has.
#pragma once

#include "console/display.hpp"

namespace korv {

// The display size for a window of this size: 80 columns when it has at
// least 80, else 40, and all its rows (2 to 255). A window of no size (not
// known) gets the PC's 25 by 80.
DisplayMode ModeForWindow(int windowRows, int windowColumns);

}  // namespace korv

// The explanation of a position in plain text, for a reader at a terminal:
// the binary table with its exclusive-or, what the parity means for the
// player to move, the winning moves as the dialogue names them, the best try
// of a zero-parity position with the scores behind it, and the game in which
// whoever takes the last match loses.
#pragma once

#include <string>

#include "explain/explanation.hpp"

namespace korv::explain {

// The width the text is laid out for: 40 columns where the window is
// narrower than 80, else 80. The window's width is COLUMNS where that is set
// to a number (the user's own choice, also for a pipe into a pager), else the
// terminal's or console's width (0 when the output is none).
int TextWidth(const char* columnsVariable, int windowColumns);

std::string TextOf(const Explanation& facts, int width);

}  // namespace korv::explain

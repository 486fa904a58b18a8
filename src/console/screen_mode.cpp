/*
 * Maps a window's size to a display grid, falling back to DisplayMode's defaults.
 */
#include "console/screen_mode.hpp"

#include <algorithm>
#include <cstdint>

namespace korv {

DisplayMode ModeForWindow(int windowRows, int windowColumns) {
  DisplayMode mode;
  if (windowRows <= 0 || windowColumns <= 0) return mode;
  mode.columns = windowColumns >= 80 ? 80 : 40;
  // Clamped before the narrowing cast, 300 rows give 255 instead of wrapping to 44.
  mode.rows = static_cast<std::uint8_t>(std::clamp(windowRows, 2, 255));
  return mode;
}

}  // namespace korv

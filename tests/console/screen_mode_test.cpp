/*
 * Checks the display mode that ModeForWindow picks for a window's rows and columns, using a table
 * of ordinary and extreme sizes.
 */
#include "console/screen_mode.hpp"

#include <gtest/gtest.h>

namespace korv {
namespace {

TEST(ScreenMode, TheDisplaySizeFollowsTheWindow) {
  struct Case {
    int rows, columns;
    int wantedRows, wantedColumns;
  };
  // 79 columns fall back to 40, 300 rows stop at 255, and one row becomes 2.
  const Case cases[] = {{25, 80, 25, 80}, {24, 80, 24, 80}, {50, 132, 50, 80}, {25, 79, 25, 40},
                        {25, 40, 25, 40}, {1, 80, 2, 80},   {300, 80, 255, 80}, {0, 0, 25, 80}};
  for (const Case& c : cases) {
    const DisplayMode mode = ModeForWindow(c.rows, c.columns);
    EXPECT_EQ(mode.rows, c.wantedRows) << c.rows << "x" << c.columns;
    EXPECT_EQ(mode.columns, c.wantedColumns) << c.rows << "x" << c.columns;
  }
}

}  // namespace
}  // namespace korv

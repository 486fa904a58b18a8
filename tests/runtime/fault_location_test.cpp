// The fault location names the source file by its name alone, so that the
// numbers are the same wherever the tree is built and on every system.
#include <gtest/gtest.h>

#include "runtime/faults.hpp"

namespace korv {
namespace {

TEST(FaultLocation, TheFoldersOfThePathDoNotCount) {
  const FaultLocation plain = LocationOf(Here{"turn.cpp", 42});
  for (const char* path : {"/work/src/game/turn.cpp", "C:\\korv\\src\\game\\turn.cpp",
                           "C:/korv/src\\game/turn.cpp"}) {
    const FaultLocation where = LocationOf(Here{path, 42});
    EXPECT_EQ(where.block, plain.block) << path;
    EXPECT_EQ(where.offset, 42) << path;
  }
}

TEST(FaultLocation, OtherFilesHaveOtherBlocks) {
  EXPECT_NE(LocationOf(Here{"turn.cpp", 1}).block, LocationOf(Here{"single.cpp", 1}).block);
}

}  // namespace
}  // namespace korv

// The tests of the Windows console platform run in a terminal, where wine
// gives the program a real console of the terminal's size, which it reads
// from standard output: that stays the terminal, and the report goes to the
// file named by KORV_TEST_REPORT where one is named.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (const char* report = std::getenv("KORV_TEST_REPORT")) {
    if (std::freopen(report, "wb", stdout) == nullptr) return 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// Runs the korv program with standard input from a string and standard output
// into a string, both redirected, and a time limit so that a hang fails the test.
#pragma once

#include <string>

namespace korv::testing {

struct KorvRun {
  std::string output;
  int status = -1;      // exit status, or -1 when the program did not exit normally
  bool timedOut = false;
};

KorvRun RunKorv(const std::string& input, int seconds = 20);

}  // namespace korv::testing

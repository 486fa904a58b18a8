// Runs what should end the run and gives back how it ended.
#pragma once

#include <gtest/gtest.h>

#include "runtime/faults.hpp"

namespace korv::testing {

inline RunEnd EndOf(void (*operation)()) {
  try {
    operation();
  } catch (const RunEnd& end) {
    return end;
  }
  ADD_FAILURE() << "the operation returned";
  return {};
}

}  // namespace korv::testing

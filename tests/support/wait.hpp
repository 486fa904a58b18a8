// Waiting for a condition, or for a child process, with a time limit, so that
// a test that never sees what it waits for fails instead of hanging.
#pragma once

#include <chrono>
#include <csignal>
#include <thread>

#include <sys/types.h>
#include <sys/wait.h>

namespace korv::testing {

// Polls the condition until it holds, with a pause between two tries; false
// after the time limit. (A condition that is dear to try, such as one that
// runs a command, wants a longer pause.)
template <typename Condition>
bool WaitUntil(Condition condition, int seconds = 10,
               std::chrono::milliseconds pause = std::chrono::milliseconds(1)) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(pause);
  }
  return true;
}

// waitpid with a time limit: the child (or -1 on an error), or -1 once the
// limit has passed, the child then killed.
inline pid_t WaitForChild(pid_t child, int* status, int options = 0, int seconds = 10) {
  pid_t done = 0;
  if (WaitUntil([&] { return (done = waitpid(child, status, options | WNOHANG)) != 0; }, seconds)) {
    return done;
  }
  kill(child, SIGKILL);
  waitpid(child, status, 0);
  return -1;
}

// Ends a child that a failed test left running or stopped.
struct ChildGuard {
  ~ChildGuard() {
    if (child > 0 && waitpid(child, nullptr, WNOHANG) == 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
  }
  pid_t child;
};

}  // namespace korv::testing

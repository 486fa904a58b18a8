/*
 * Passes the text and takes the output through temporary files rather than pipes, so the child
 * cannot block on a full pipe, and what it wrote before being killed can still be read.
 */
#include "support/run_korv.hpp"

#include "support/wait.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace korv::testing {
namespace {

// mkstemp creates the bare name, which reserves it; the suffix makes a second path, so RunKorv has
// both to remove.
std::string TempPath(const char* what) {
  char name[] = "/tmp/korv-XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd >= 0) ::close(fd);
  return std::string(name) + what;
}

}  // namespace

KorvRun RunKorv(const std::string& input, int seconds) {
  const std::string inPath = TempPath(".in");
  const std::string outPath = TempPath(".out");
  if (FILE* in = std::fopen(inPath.c_str(), "wb")) {
    std::fwrite(input.data(), 1, input.size(), in);
    std::fclose(in);
  }
  KorvRun run;
  const pid_t child = ::fork();
  if (child == 0) {
    const int in = ::open(inPath.c_str(), O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::execl(KORV_BINARY, "korv", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  run.timedOut = WaitForChild(child, &status, 0, seconds) != child;
  // A child ended by a signal keeps the -1; 127 means that the exec failed.
  if (!run.timedOut && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  if (FILE* out = std::fopen(outPath.c_str(), "rb")) {
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, out)) > 0) run.output.append(buffer, got);
    std::fclose(out);
  }
  std::remove(inPath.c_str());
  std::remove(outPath.c_str());
  // Cutting 3 characters for ".in" and 4 for ".out" gives back the names that mkstemp made.
  std::remove(inPath.substr(0, inPath.size() - 3).c_str());
  std::remove(outPath.substr(0, outPath.size() - 4).c_str());
  return run;
}

}  // namespace korv::testing

// The built program on a batch of 10^4 typical turns, from a file to a file,
// and from start to the first prompt: whole runs, as a script meets them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A scratch file with these bytes; removed at the end.
struct ScratchFile {
  explicit ScratchFile(const std::string& bytes) {
    char name[] = "/tmp/korv-batch-XXXXXX";
    const int fd = mkstemp(name);
    path = name;
    std::size_t done = 0;
    while (fd >= 0 && done < bytes.size()) {
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (fd >= 0) close(fd);
  }
  ~ScratchFile() { unlink(path.c_str()); }
  std::string path;
};

// Runs korv with standard input from the file and standard output into
// another; false when it did not end with status 0.
bool RunKorv(const std::string& input, const std::string& output) {
  const pid_t child = fork();
  if (child == 0) {
    const int in = open(input.c_str(), O_RDONLY);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(out, 1);
    execl(KORV_BINARY, "korv", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_TenThousandTypicalTurnsFromAFileToAFile(benchmark::State& state) {
  std::string turns;
  for (int turn = 0; turn < 10000; ++turn) turns += "3\r3\r4\r5\r2\r";
  const ScratchFile input(turns + "3\r3\r4\r5\r1\r");
  const ScratchFile output("");
  for (auto _ : state) {
    if (!RunKorv(input.path, output.path)) state.SkipWithError("korv did not end with status 0");
  }
}
BENCHMARK(BM_TenThousandTypicalTurnsFromAFileToAFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// Empty input: the run ends at its first read, after the first prompt.
void BM_StartToTheFirstPrompt(benchmark::State& state) {
  const ScratchFile input("");
  const ScratchFile output("");
  for (auto _ : state) RunKorv(input.path, output.path);
}
BENCHMARK(BM_StartToTheFirstPrompt)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What the first prompt is measured against: a process that does nothing.
void BM_TrueForComparison(benchmark::State& state) {
  for (auto _ : state) {
    const pid_t child = fork();
    if (child == 0) {
      execl("/bin/true", "true", static_cast<char*>(nullptr));
      _exit(127);
    }
    waitpid(child, nullptr, 0);
  }
}
BENCHMARK(BM_TrueForComparison)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

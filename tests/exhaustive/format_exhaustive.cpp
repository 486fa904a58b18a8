// Checks FormatNumber against the exact reference for every finite single:
// all 2^32 bit patterns, the infinities and NaNs counted apart. Also lists the
// values whose text depends on rounding to 16 digits before rounding to 7.
//
// Usage: format_exhaustive [first-pattern last-pattern] (hexadecimal, inclusive)
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../support/exact_number_text.hpp"
#include "console/number_text.hpp"

namespace {

constexpr int kThreads = 6;
// Patterns a worker claims at a time. The full range of 2^32 patterns makes 65536 such chunks, so
// the shared counter and the lock are touched rarely.
constexpr std::uint64_t kChunk = 1 << 16;
// Caps each example list twice: within one chunk and again in the totals. The counts beside the
// lists are not capped.
constexpr std::size_t kExamplesKept = 20;

// The results of all workers. While they run, the fields change only under lock; main reads them
// without it once every worker is joined.
struct Totals {
  std::mutex lock;
  std::uint64_t checked = 0;
  std::uint64_t notFinite = 0;
  std::uint64_t mismatches = 0;
  std::uint64_t firstRoundingMatters = 0;
  std::vector<std::string> mismatchExamples;
  std::vector<std::string> firstRoundingExamples;
};

std::string Describe(std::uint32_t bits, const std::string& text) {
  char line[160];
  std::snprintf(line, sizeof line, "0x%08" PRIX32 " %.17g -> \"%s\"", bits,
                static_cast<double>(std::bit_cast<float>(bits)), text.c_str());
  return line;
}

// Checks the patterns first to last, both included, counting in locals so that the lock is taken
// once per call, not once per value.
void CheckRange(std::uint64_t first, std::uint64_t last, Totals& totals) {
  std::uint64_t checked = 0, notFinite = 0, mismatches = 0, firstRoundingMatters = 0;
  std::vector<std::string> mismatchExamples, firstRoundingExamples;
  // The counter needs 64 bits: with last at 0xFFFFFFFF a 32-bit one would wrap to 0 and the loop
  // would never end.
  for (std::uint64_t pattern = first; pattern <= last; ++pattern) {
    const std::uint32_t bits = static_cast<std::uint32_t>(pattern);
    const float value = std::bit_cast<float>(bits);
    if (!std::isfinite(value)) {
      ++notFinite;
      continue;
    }
    ++checked;
    const korv::testing::ExactDecimal exact = korv::testing::ExactDecimalByLibrary(value);
    const std::string expected = korv::testing::ReferenceNumberText(exact);
    const std::string written = korv::FormatNumber(value);
    if (written != expected) {
      ++mismatches;
      if (mismatchExamples.size() < kExamplesKept)
        mismatchExamples.push_back(Describe(bits, written) + " expected \"" + expected + "\"");
    }
    // Asked of matching and mismatching values alike; these are reported but leave the exit status
    // alone.
    if (korv::testing::FirstRoundingMatters(exact)) {
      ++firstRoundingMatters;
      if (firstRoundingExamples.size() < kExamplesKept) firstRoundingExamples.push_back(Describe(bits, expected));
    }
  }
  std::lock_guard<std::mutex> hold(totals.lock);
  totals.checked += checked;
  totals.notFinite += notFinite;
  totals.mismatches += mismatches;
  totals.firstRoundingMatters += firstRoundingMatters;
  // The kept examples come from the chunks that finish first, so with more than 20 they may differ
  // between runs.
  for (auto& line : mismatchExamples)
    if (totals.mismatchExamples.size() < kExamplesKept) totals.mismatchExamples.push_back(line);
  for (auto& line : firstRoundingExamples)
    if (totals.firstRoundingExamples.size() < kExamplesKept) totals.firstRoundingExamples.push_back(line);
}

}  // namespace

// Exits with 0 only when no mismatch was found. Any argument count other than two runs the whole
// range.
int main(int argc, char** argv) {
  std::uint64_t first = 0;
  std::uint64_t last = 0xFFFFFFFFULL;
  if (argc == 3) {
    first = std::strtoull(argv[1], nullptr, 16);
    last = std::strtoull(argv[2], nullptr, 16);
  }
  const auto start = std::chrono::steady_clock::now();
  Totals totals;
  std::atomic<std::uint64_t> nextChunk{first};
  std::vector<std::thread> workers;
  for (int i = 0; i < kThreads; ++i) {
    workers.emplace_back([&] {
      for (;;) {
        // Each fetch_add hands out a different chunk. For 0 to 0x1FFFF the claims are 0 and
        // 0x10000; the next, 0x20000, lies past last and ends its worker.
        const std::uint64_t chunkFirst = nextChunk.fetch_add(kChunk);
        if (chunkFirst > last) return;
        // The last chunk is cut to the range: from 0x10 to 0x20 the chunk would reach 0x1000F, and
        // min ends it at 0x20.
        CheckRange(chunkFirst, std::min(last, chunkFirst + kChunk - 1), totals);
      }
    });
  }
  for (auto& worker : workers) worker.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("patterns 0x%08" PRIX64 "..0x%08" PRIX64 ": %" PRIu64 " finite checked, %" PRIu64
              " infinities and NaNs skipped, %" PRIu64 " mismatches, %.1f s on %d threads\n",
              first, last, totals.checked, totals.notFinite, totals.mismatches, seconds, kThreads);
  for (const auto& line : totals.mismatchExamples) std::printf("  mismatch: %s\n", line.c_str());
  std::printf("%" PRIu64 " values whose text depends on the rounding to 16 digits first\n",
              totals.firstRoundingMatters);
  for (const auto& line : totals.firstRoundingExamples) std::printf("  %s\n", line.c_str());
  return totals.mismatches == 0 ? 0 : 1;
}

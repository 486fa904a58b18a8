// The long differential run: random positions up to 50 piles of 50 (by
// default 100000 of them), each played by the game and by its reference
// rendering, spread over worker threads. Exits 1 when any position differs.
//
//   game_differential_long [positions [threads [first index]]]
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "differential.hpp"

namespace {

std::uint64_t Argument(int argc, char** argv, int index, std::uint64_t otherwise) {
  return argc > index ? std::strtoull(argv[index], nullptr, 10) : otherwise;
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t count = Argument(argc, argv, 1, 100000);
  const auto threads =
      static_cast<unsigned>(std::max<std::uint64_t>(1, Argument(argc, argv, 2, 4)));
  const std::uint64_t first = Argument(argc, argv, 3, 1000000);

  std::atomic<std::uint64_t> next{0};
  std::atomic<std::uint64_t> differing{0};
  std::mutex report;
  std::vector<std::thread> workers;
  for (unsigned worker = 0; worker < threads; ++worker) {
    workers.emplace_back([&] {
      for (std::uint64_t done; (done = next.fetch_add(1)) < count;) {
        const std::uint64_t index = first + done;
        const std::string difference =
            korv::testing::CompareWithReference(korv::testing::RandomPosition(index));
        if (difference.empty()) continue;
        if (differing.fetch_add(1) < 3) {
          const std::lock_guard<std::mutex> lock(report);
          std::printf("position %llu differs:\n%s\n", static_cast<unsigned long long>(index),
                      difference.c_str());
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  std::printf("%llu of %llu positions differ\n", static_cast<unsigned long long>(differing.load()),
              static_cast<unsigned long long>(count));
  return differing.load() == 0 ? 0 : 1;
}

#!/bin/sh
# korv's start against /bin/true's, for the program as it is installed: the
# build is installed into a scratch prefix with `cmake --install` (the .deb
# holds the same program), and each program runs with empty input, so korv
# ends at its first read ("Input past end of file"). The goal: korv's median
# at most 1.5 times /bin/true's. Exit status 1 when the goal is missed.
#   bench/start_time.sh [BUILD_DIR]            (default: build)
# Uses hyperfine (RUNS runs, 1000 by default) when it is installed, else
# python3 timing the same runs itself.
set -eu
build=${1:-"$(dirname "$0")/../build"}
runs=${RUNS:-1000}
goal=1.5
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
korv="$prefix/bin/korv"

if command -v hyperfine > /dev/null; then
  # Without a shell in between; hyperfine gives every run empty input.
  hyperfine -N --warmup 100 --runs "$runs" --export-json "$prefix/times.json" \
    /bin/true "$korv" > /dev/null
  medians=$(python3 -c '
import json, statistics, sys
print(" ".join("%.6f" % statistics.median(result["times"])
               for result in json.load(open(sys.argv[1]))["results"]))' "$prefix/times.json")
else
  medians=$(python3 -c '
import os, statistics, sys, time
def median(program, runs):
    times = []
    for _ in range(runs):
        with open(os.devnull, "rb") as empty, open(os.devnull, "wb") as sink:
            started = time.perf_counter()
            pid = os.posix_spawn(program, [program], os.environ,
                                 file_actions=[(os.POSIX_SPAWN_DUP2, empty.fileno(), 0),
                                               (os.POSIX_SPAWN_DUP2, sink.fileno(), 1)])
            os.waitpid(pid, 0)
            times.append(time.perf_counter() - started)
    return statistics.median(times)
runs = int(sys.argv[2])
print("%.6f %.6f" % (median("/bin/true", runs), median(sys.argv[1], runs)))' "$korv" "$runs")
fi

set -- $medians
awk -v true_median="$1" -v korv_median="$2" -v goal="$goal" 'BEGIN {
  ratio = korv_median / true_median
  printf "start, median: /bin/true %.2f ms, korv %.2f ms: %.2fx (goal %.1fx) %s\n",
         true_median * 1000, korv_median * 1000, ratio, goal, ratio <= goal ? "met" : "MISSED"
  exit ratio <= goal ? 0 : 1
}'

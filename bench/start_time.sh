#!/bin/sh
# korv's start against /bin/true's, for the program as it is installed: the
# build is installed into a scratch prefix with `cmake --install` (the .deb
# holds the same program), and each program runs with empty input, so korv
# ends at its first read ("Input past end of file"). The goal: korv's median
# at most 1.5 times /bin/true's. On a loaded machine the two drift apart, so
# they are timed side by side in ROUNDS rounds (5) of RUNS runs each (300),
# and the middle round's ratio counts. Exit status 1 when the goal is missed.
#   bench/start_time.sh [BUILD_DIR]            (default: build)
# Uses hyperfine when it is installed, else python3 timing the runs itself.
set -eu
build=${1:-"$(dirname "$0")/../build"}
rounds=${ROUNDS:-5}
runs=${RUNS:-300}
goal=1.5
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch" > /dev/null
korv="$scratch/bin/korv"

# The medians of /bin/true and of korv, in seconds, for one round.
round() {
  if command -v hyperfine > /dev/null; then
    # Without a shell in between; hyperfine gives every run empty input.
    hyperfine -N --warmup 50 --runs "$runs" --export-json "$scratch/times.json" \
      /bin/true "$korv" > /dev/null 2>&1
    python3 -c '
import json, statistics, sys
print(" ".join("%.6f" % statistics.median(result["times"])
               for result in json.load(open(sys.argv[1]))["results"]))' "$scratch/times.json"
  else
    python3 -c '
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
print("%.6f %.6f" % (median("/bin/true", runs), median(sys.argv[1], runs)))' "$korv" "$runs"
  fi
}

# Each round as "ratio true korv", the rounds in order of their ratio.
i=0
while [ "$i" -lt "$rounds" ]; do
  round | awk '{ printf "%.4f %s %s\n", $2 / $1, $1, $2 }'
  i=$((i + 1))
done | sort -n | awk -v goal="$goal" '
  { line[NR] = $0 }
  END {
    if (NR == 0) { print "start: no timings"; exit 2 }
    split(line[int((NR + 1) / 2)], middle, " ")
    split(line[1], lowest, " ")
    split(line[NR], highest, " ")
    printf "start, the middle of %d rounds: /bin/true %.2f ms, korv %.2f ms: %.2fx (rounds %.2fx to %.2fx; goal %.1fx) %s\n",
           NR, middle[2] * 1000, middle[3] * 1000, middle[1], lowest[1], highest[1], goal,
           middle[1] <= goal ? "met" : "MISSED"
    exit middle[1] <= goal ? 0 : 1
  }'

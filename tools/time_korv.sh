#!/bin/sh
# How long korv takes, through pipes:
#   start: start to the first prompt, then the end at once (the input is empty, so the first
#          read ends the run with "Input past end of file");
#   worst: the heaviest turn, 50 piles of 50 matches: the parity is zero, so every trial move
#          of the move choice is analysed, then "1" to stop.
# Uses hyperfine when it is installed, else prints the median of RUNS timed runs.
#   tools/time_korv.sh [path/to/korv]
set -eu
korv=${1:-"$(dirname "$0")/../build/korv"}
runs=${RUNS:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

: > "$work/start.in"
{
  printf '50\r'
  i=0
  while [ "$i" -lt 50 ]; do printf '50\r'; i=$((i + 1)); done
  printf '1\r'
} > "$work/worst.in"

if command -v hyperfine > /dev/null; then
  # hyperfine runs each command through a shell and takes the shell's own start-up off.
  hyperfine --warmup 20 --runs "$runs" \
    --command-name "start to first prompt" "'$korv' < '$work/start.in'" \
    --command-name "50 piles of 50" "'$korv' < '$work/worst.in'" \
    --export-json "$work/times.json" > /dev/null
  python3 -c '
import json, statistics, sys
for result in json.load(open(sys.argv[1]))["results"]:
    print("%-22s median %.2f ms  (min %.2f, max %.2f, %d runs)" % (result["command"],
          statistics.median(result["times"]) * 1000, result["min"] * 1000, result["max"] * 1000,
          len(result["times"])))' "$work/times.json"
  exit 0
fi

# The fallback: the wall time of each run in nanoseconds, sorted, the middle one.
for name in start worst; do
  i=0
  while [ "$i" -lt "$runs" ]; do
    before=$(date +%s%N)
    "$korv" < "$work/$name.in" > /dev/null
    after=$(date +%s%N)
    echo $((after - before))
    i=$((i + 1))
  done | sort -n | awk -v name="$name" '{ t[NR] = $1 } END { printf "%-6s median %.2f ms (%d runs)\n", name, t[int((NR + 1) / 2)] / 1e6, NR }'
done

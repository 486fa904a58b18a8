#!/bin/sh
# korv.exe's start under wine against wine's own cmd doing nothing, both with
# a warm wineserver (kept running for the whole measurement, as in the tests
# under wine): korv.exe gets empty input and ends at its first read ("Input
# past end of file"). Prints the medians of RUNS runs (50) each, in ms, side
# by side in ROUNDS rounds (3), and korv.exe's start with no wineserver
# running, once.
#   bench/windows_start.sh [CROSS_BUILD_DIR]    (default: build/windows)
set -eu
build=${1:-"$(dirname "$0")/../build/windows"}
korv="$build/korv.exe"
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
scratch=$(mktemp -d)
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all WINEARCH=win64 WINELOADER="$wine64"
trap '"$wineserver" -k 2>/dev/null; rm -rf "$scratch"' EXIT
mkdir -p "$WINEPREFIX"
"$wineserver" -p </dev/null >/dev/null 2>&1
"$wine64" wineboot -i </dev/null >/dev/null 2>&1

python3 - "$wine64" "$korv" "${ROUNDS:-3}" "${RUNS:-50}" <<'PYTHON'
import os, statistics, subprocess, sys, time
wine, korv, rounds, runs = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
def median(command):
    times = []
    for _ in range(runs):
        started = time.perf_counter()
        subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        times.append(time.perf_counter() - started)
    return statistics.median(times) * 1000
for _ in range(rounds):
    print("korv.exe %.1f ms, cmd /c rem %.1f ms" % (median([wine, korv]),
                                                    median([wine, "cmd", "/c", "rem"])))
PYTHON
"$wineserver" -k
"$wineserver" -w 2>/dev/null || true
started=$(date +%s%N)
"$wine64" "$korv" </dev/null >/dev/null 2>&1
echo "korv.exe with no wineserver running: $((($(date +%s%N) - started) / 1000000)) ms"

#!/bin/sh
# Runs a cross-built test program under wine in the test run's prefix and
# gives its exit status. With --console it runs in a terminal (a private tmux
# server), where wine gives it a real console; its standard output stays the
# terminal (wine takes the console's size from it), and the program writes
# its report to the file named by KORV_TEST_REPORT, its errors going to a
# file as well.
#
# Usage: run_under_wine.sh [--console] PROGRAM.exe [ARGUMENTS...]
# Exit status: the program's; 77 when wine, tmux, the prefix or the program
# is missing.
set -u
console=false
if [ "$1" = "--console" ]; then
  console=true
  shift
fi
program=$1
shift
skip() { echo "SKIP: $*"; exit 77; }

wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
[ -x "$wine64" ] || skip "wine is not installed (Debian: wine, wine64)"
{ [ -n "${WINEPREFIX:-}" ] && [ -e "$WINEPREFIX/korv-ready" ]; } ||
  skip "the test run's wine prefix is not there (the windows_prefix fixture makes it)"
[ -e "$program" ] ||
  skip "$program was not cross-built (mingw-w64, or for the tests GoogleTest's sources, missing)"
export WINEDEBUG=-all

if ! $console; then
  exec "$wine64" "$program" "$@"
fi

command -v tmux >/dev/null || skip "tmux is not installed; the console tests need it"
scratch=$(mktemp -d /tmp/korv-wine-XXXXXX)
socket="korv-wine-$$"
# shellcheck disable=SC2317  # called by the trap below
cleanup() {
  # The server leaves its socket behind.
  path=$(tmux -L "$socket" display -p '#{socket_path}' 2>/dev/null)
  tmux -L "$socket" kill-server 2>/dev/null
  [ -n "$path" ] && rm -f "$path"
  rm -rf "$scratch"
}
trap cleanup EXIT
quoted=""
for argument in "$program" "$@"; do
  quoted="$quoted '$(printf '%s' "$argument" | sed "s/'/'\\\\''/g")'"
done
# trap: wine's console leaves the terminal's signals on, so that a Ctrl-C
# interrupts this shell too.
run="trap : INT; env WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all KORV_TEST_REPORT='$scratch/out'"
run="$run '$wine64' $quoted 2> '$scratch/errors'; echo \$? > '$scratch/status.part'"
run="$run; mv '$scratch/status.part' '$scratch/status'; exec sleep 600"
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 "$run"
# The program ends by itself; one that has not ended in five minutes fails.
deadline=$(($(date +%s) + 300))
while [ ! -e "$scratch/status" ]; do
  if [ "$(date +%s)" -gt "$deadline" ]; then
    cat "$scratch/out" "$scratch/errors" 2>/dev/null
    echo "FAILED: $program did not end"
    exit 1
  fi
  sleep 0.1
done
cat "$scratch/out" "$scratch/errors" 2>/dev/null
exit "$(cat "$scratch/status")"

#!/bin/sh
# The wine prefix of a test run (a ctest fixture): "start" makes it fresh
# with wineboot -i and keeps its wineserver running for the whole run
# (wineserver -p), so that each program under wine starts at once; "stop"
# ends the server (wineserver -k). No display is needed.
#
# Usage: wine_prefix.sh start|stop PREFIX
# Exit status 0: done; 77: wine is not installed.
set -u
action=$1
prefix=$2
skip() { echo "SKIP: $*"; exit 77; }

wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
{ [ -x "$wine64" ] && [ -x "$wineserver" ]; } || skip "wine is not installed (Debian: wine, wine64)"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=win64 WINELOADER="$wine64"

case $action in
  start)
    # A server left by an earlier run of this prefix goes with the prefix.
    [ -d "$prefix" ] && "$wineserver" -k >/dev/null 2>&1
    rm -rf "$prefix"
    mkdir -p "$prefix"
    log="$prefix.log"
    # The server and the programs that wineboot leaves running must not hold
    # this script's output open, or ctest would wait for them.
    if ! "$wineserver" -p </dev/null >"$log" 2>&1; then
      cat "$log"
      exit 1
    fi
    started=$(date +%s)
    if ! "$wine64" wineboot -i </dev/null >>"$log" 2>&1; then
      cat "$log"
      exit 1
    fi
    echo "wineboot -i: $(($(date +%s) - started)) s"
    # The tests take the prefix as ready only now.
    touch "$prefix/korv-ready"
    ;;
  stop)
    "$wineserver" -k >/dev/null 2>&1
    exit 0
    ;;
  *)
    echo "usage: $0 start|stop PREFIX" >&2
    exit 2
    ;;
esac

#!/bin/sh
# Cross-builds korv.exe, its test programs and the console probe with
# mingw-w64 for the tests under wine (a ctest fixture), into a build
# directory of its own.
#
# Usage: cross_build.sh SOURCE_DIR BUILD_DIR
# Exit status 0: built; 77: mingw-w64 is not installed.
set -u
source_dir=$1
build_dir=$2
skip() { echo "SKIP: $*"; exit 77; }

command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
  skip "mingw-w64 is not installed (Debian: g++-mingw-w64-x86-64-posix, mingw-w64-x86-64-dev)"
# Without GoogleTest's sources (Debian: googletest) only the test programs
# are missing; their tests then say so.

jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6
started=$(date +%s)
cmake -S "$source_dir" -B "$build_dir" \
  -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DKORV_WARNINGS_AS_ERRORS=ON >/dev/null || exit 1
cmake --build "$build_dir" -j "$jobs" || exit 1
echo "cross build: $(($(date +%s) - started)) s"

# What the package tests share (sourced): their verdicts, a scratch
# directory removed at the end, and the package built into it.

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

# The scratch directory, $scratch; at the end the test's own cleanup (a
# function it may define) runs first, then the directory goes.
cleanup() { :; }
make_scratch() {
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/korv_package.XXXXXX") || fail "no scratch directory"
  trap 'cleanup; rm -rf "$scratch"' EXIT
  trap 'exit 1' INT TERM HUP
}

# build_package BUILD_DIR CPACK [GENERATOR]: the package of the build
# directory, DEB unless told otherwise, made in the scratch directory (with
# cpack's staging, so the build directory keeps no package from the test), as
# $package ($deb too for a DEB); cpack's output is in $scratch/cpack.log.
build_package() {
  generator=${3:-DEB}
  command -v "$2" >/dev/null 2>&1 || skip "cpack not found ($2); the package cannot be built here"
  if [ "$generator" = DEB ]; then
    command -v dpkg-deb >/dev/null 2>&1 || skip "dpkg-deb not found; not a Debian system"
  fi
  [ -f "$1/CPackConfig.cmake" ] || fail "no CPackConfig.cmake in $1; configure the build first"
  if ! (cd "$1" && "$2" -G "$generator" --config CPackConfig.cmake -B "$scratch/out") \
       >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    fail "cpack -G $generator failed"
  fi
  case $generator in
    DEB) set -- "$scratch"/out/korv_*.deb ;;
    RPM) set -- "$scratch"/out/korv-*.rpm ;;
  esac
  [ $# -eq 1 ] && [ -f "$1" ] || fail "cpack made no single korv package: $*"
  package=$1
  deb=$1
  echo "package: $(basename "$package")"
}

# Whether the program at the path is stripped: no symbol table, no debugging
# information, and none of the compiler's notes that Debian's tools remove.
check_stripped() {
  command -v readelf >/dev/null 2>&1 || { echo "note: readelf not found, $1 not checked for symbols"; return; }
  sections=$(readelf -S -W "$1" | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\).*/\1/p')
  for section in .symtab .debug_info .comment; do
    if printf '%s\n' "$sections" | grep -qx -- "$section"; then
      fail "$1 is not stripped: it has a $section section"
    fi
  done
  echo "stripped: $1"
}

# app_id BUILD_DIR: the reverse domain name that names the desktop entry,
# its icon and the metadata in that build (KORV_APP_ID).
app_id() {
  found=$(sed -n 's/^KORV_APP_ID:[A-Z]*=//p' "$1/CMakeCache.txt" 2>/dev/null)
  [ -n "$found" ] && echo "$found"
}

# The files the package holds, one path a line (directories left out).
package_files() { dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | sort; }

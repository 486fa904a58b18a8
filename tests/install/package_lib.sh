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

# build_package BUILD_DIR CPACK: the package of the build directory, made in
# the scratch directory (with cpack's staging, so the build directory keeps
# no package from the test), as $deb.
build_package() {
  command -v "$2" >/dev/null 2>&1 || skip "cpack not found ($2); the package cannot be built here"
  command -v dpkg-deb >/dev/null 2>&1 || skip "dpkg-deb not found; not a Debian system"
  [ -f "$1/CPackConfig.cmake" ] || fail "no CPackConfig.cmake in $1; configure the build first"
  if ! (cd "$1" && "$2" -G DEB --config CPackConfig.cmake -B "$scratch/out") \
       >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    # cpack builds the project first; its log goes with the scratch directory.
    preinstall_log="$scratch/out/_CPack_Packages/Linux/DEB/PreinstallOutput.log"
    [ -f "$preinstall_log" ] && tail -n 30 "$preinstall_log"
    fail "cpack -G DEB failed"
  fi
  set -- "$scratch"/out/korv_*.deb
  [ $# -eq 1 ] && [ -f "$1" ] || fail "cpack made no single korv_*.deb: $*"
  deb=$1
  echo "package: $(basename "$deb")"
}

# The files the package holds, one path a line (directories left out).
package_files() { dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | sort; }

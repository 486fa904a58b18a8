#!/bin/sh
# Builds the Debian package from a configured build directory, unpacks it into
# a scratch root and checks what a person gets from `apt install ./korv_*.deb`:
# the control fields, the program and its manual page, a manual page that the
# formatter reads without a warning, and a program that plays through a pipe.
#
# usage: package_test.sh BUILD_DIR [CPACK]
# Exit status: 0 passed, 1 failed, 77 skipped (no cpack or dpkg here).

set -u

build_dir=${1:?usage: package_test.sh BUILD_DIR [CPACK]}
cpack=${2:-cpack}

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

command -v "$cpack" >/dev/null 2>&1 || skip "cpack not found ($cpack); the package cannot be built here"
command -v dpkg-deb >/dev/null 2>&1 || skip "dpkg-deb not found; not a Debian system"
[ -f "$build_dir/CPackConfig.cmake" ] || fail "no CPackConfig.cmake in $build_dir; configure the build first"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/korv_package.XXXXXX") || fail "no scratch directory"
trap 'rm -rf "$scratch"' EXIT INT TERM

# The package and cpack's own staging go to the scratch directory, so the
# build directory keeps no package from this test.
if ! (cd "$build_dir" && "$cpack" -G DEB --config CPackConfig.cmake -B "$scratch/out") \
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

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = korv ] || fail "Package is '$(field Package)', not korv"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)', not games"
[ "$(field Maintainer)" = "korv developers <korv@localhost>" ] ||
  fail "Maintainer is '$(field Maintainer)'"
case "$(field Depends)" in
  *libc6*) ;;
  *) fail "Depends '$(field Depends)' does not name libc6" ;;
esac
description_lines=$(field Description | wc -l)
[ "$description_lines" -ge 2 ] || fail "Description has no long text"
echo "depends: $(field Depends)"

# Every file belongs to root, as dpkg installs it.
if dpkg-deb -c "$deb" | awk '$2 != "root/root" { bad = 1; print } END { exit bad }'; then :; else
  fail "files not owned by root/root in the package"
fi

# Unpacked as dpkg would install it.
root="$scratch/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
korv="$root/usr/bin/korv"
[ -x "$korv" ] || fail "usr/bin/korv missing or not executable"

page=
for candidate in "$root/usr/share/man/man6/korv.6.gz" "$root/usr/share/man/man6/korv.6"; do
  [ -f "$candidate" ] && page=$candidate
done
[ -n "$page" ] || fail "manual page usr/share/man/man6/korv.6(.gz) missing"
case "$page" in
  *.gz) gzip -dc "$page" >"$scratch/korv.6" || fail "manual page is not valid gzip" ;;
  *) cp "$page" "$scratch/korv.6" ;;
esac

# The manual page: every formatter warning counts as a failure.
if command -v groff >/dev/null 2>&1; then
  groff -man -ww -z "$scratch/korv.6" >"$scratch/groff.log" 2>&1
  [ $? -eq 0 ] && [ ! -s "$scratch/groff.log" ] || { cat "$scratch/groff.log"; fail "groff warns about korv.6"; }
  echo "groff -man -ww -z: no warnings"
else
  echo "note: groff not found, manual page not checked with groff"
fi
if command -v mandoc >/dev/null 2>&1; then
  mandoc -T lint "$scratch/korv.6" >"$scratch/mandoc.log" 2>&1 ||
    { cat "$scratch/mandoc.log"; fail "mandoc -T lint complains about korv.6"; }
  echo "mandoc -T lint: clean"
fi
if command -v man >/dev/null 2>&1; then
  MANWIDTH=80 man --warnings -l "$page" >"$scratch/man.txt" 2>"$scratch/man.log"
  [ $? -eq 0 ] && [ ! -s "$scratch/man.log" ] || { cat "$scratch/man.log"; fail "man -l warns about the installed page"; }
  grep -q 'EXIT STATUS' "$scratch/man.txt" || fail "man -l shows no EXIT STATUS section"
  echo "man -l: renders without warnings"
fi

# Would apt accept it on this system: every dependency can be satisfied.
if command -v apt-get >/dev/null 2>&1; then
  if ! apt-get install -s "$deb" >"$scratch/apt.log" 2>&1; then
    cat "$scratch/apt.log"
    fail "apt-get install -s rejects the package"
  fi
  echo "apt-get install -s: dependencies satisfied"
fi

# The unpacked program plays one turn through a pipe: three piles of 3, 4 and
# 5, then 1 to stop. Answers end in carriage returns, as keys would.
run=
command -v timeout >/dev/null 2>&1 && run="timeout 30"
printf '3\r3\r4\r5\r1\r' | $run "$korv" >"$scratch/dialogue.txt" 2>&1
status=$?
[ $status -eq 0 ] || { cat "$scratch/dialogue.txt"; fail "korv from the package ended with status $status"; }
grep -qF "From pile  1  remove  2  matches. ----I'm winning....." "$scratch/dialogue.txt" ||
  { cat "$scratch/dialogue.txt"; fail "korv from the package did not print the winning move"; }
echo "installed korv: plays through a pipe"

echo "PASS"

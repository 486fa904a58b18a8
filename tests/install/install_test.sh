#!/bin/sh
# `cmake --install` of a built tree into a scratch root (DESTDIR): the GNU
# layout under the prefix, the program that runs from there, and nothing else.
#
# usage: install_test.sh BUILD_DIR CMAKE
# Exit status: 0 passed, 1 failed.

set -u

build_dir=${1:?usage: install_test.sh BUILD_DIR CMAKE}
cmake=${2:-cmake}

fail() { echo "FAIL: $*"; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/korv_install.XXXXXX") || fail "no scratch directory"
# cmake --install writes install_manifest.txt into the build tree; a real
# installation's record there is put back at the end.
manifest="$build_dir/install_manifest.txt"
[ -f "$manifest" ] && cp -p "$manifest" "$scratch/manifest"
restore_manifest() {
  if [ -f "$scratch/manifest" ]; then cp -p "$scratch/manifest" "$manifest"; else rm -f "$manifest"; fi
}
trap 'restore_manifest; rm -rf "$scratch"' EXIT
trap 'exit 1' INT TERM HUP

for prefix in /usr/local /opt/korv; do
  root="$scratch/root$(echo "$prefix" | tr / _)"
  DESTDIR="$root" "$cmake" --install "$build_dir" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log"; fail "cmake --install --prefix $prefix failed"; }
  printf '%s\n' "$root$prefix/bin/korv" "$root$prefix/share/doc/korv/LICENSE" \
    "$root$prefix/share/man/man6/korv.6.gz" | sort >"$scratch/wanted"
  # (Without gzip the page goes uncompressed.)
  [ -e "$root$prefix/share/man/man6/korv.6" ] && sed -i 's/korv\.6\.gz$/korv.6/' "$scratch/wanted"
  find "$root" -type f | sort >"$scratch/got"
  diff -u "$scratch/wanted" "$scratch/got" || fail "cmake --install --prefix $prefix: not the GNU layout"
  "$root$prefix/bin/korv" --version | grep -q '^korv [0-9]' || fail "the installed korv does not answer --version"
  echo "cmake --install --prefix $prefix: bin/korv, share/man/man6/korv.6.gz, share/doc/korv/LICENSE"
done

echo "PASS"

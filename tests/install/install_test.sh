#!/bin/sh
# `cmake --install` of a built tree into a scratch root (DESTDIR): the GNU
# layout under the prefix, the program stripped and running from there, and
# nothing else.
#
# usage: install_test.sh SOURCE_DIR BUILD_DIR CMAKE
# Exit status: 0 passed, 1 failed.

set -u

source_dir=${1:?usage: install_test.sh SOURCE_DIR BUILD_DIR CMAKE}
build_dir=${2:?}
cmake=${3:-cmake}
. "$source_dir/tests/install/package_lib.sh"
id=$(app_id "$build_dir") || fail "no KORV_APP_ID in $build_dir/CMakeCache.txt"

make_scratch
# cmake --install writes install_manifest.txt into the build tree; a real
# installation's record there is put back at the end.
manifest="$build_dir/install_manifest.txt"
[ -f "$manifest" ] && cp -p "$manifest" "$scratch/manifest"
cleanup() {
  if [ -f "$scratch/manifest" ]; then cp -p "$scratch/manifest" "$manifest"; else rm -f "$manifest"; fi
}

for prefix in /usr/local /opt/korv; do
  root="$scratch/root$(echo "$prefix" | tr / _)"
  DESTDIR="$root" "$cmake" --install "$build_dir" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log"; fail "cmake --install --prefix $prefix failed"; }
  grep -q "Stripping: $root$prefix/bin/korv" "$scratch/install.log" ||
    { cat "$scratch/install.log"; fail "cmake --install does not say that it strips korv"; }
  printf "$root$prefix/%s\n" bin/korv share/doc/korv/LICENSE share/doc/korv/CHANGELOG.md \
    share/man/man6/korv.6.gz share/applications/$id.desktop \
    share/icons/hicolor/scalable/apps/$id.svg \
    share/metainfo/$id.metainfo.xml | sort >"$scratch/wanted"
  # (Without gzip the page goes uncompressed.)
  [ -e "$root$prefix/share/man/man6/korv.6" ] && sed -i 's/korv\.6\.gz$/korv.6/' "$scratch/wanted"
  find "$root" -type f | sort >"$scratch/got"
  diff -u "$scratch/wanted" "$scratch/got" || fail "cmake --install --prefix $prefix: not the GNU layout"
  check_stripped "$root$prefix/bin/korv"
  "$root$prefix/bin/korv" --version | grep -q '^korv [0-9]' || fail "the installed korv does not answer --version"
  echo "cmake --install --prefix $prefix: the GNU layout, korv stripped"
done

echo "PASS"

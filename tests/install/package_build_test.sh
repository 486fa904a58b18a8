#!/bin/sh
# The README's route from a fresh build directory: only the program is built
# (--target korv), and then both `cmake --install` and `cpack -G DEB` work
# from it, cpack saying what it does and building nothing more: not one test
# program is built on the way.
#
# usage: package_build_test.sh SOURCE_DIR CMAKE CPACK GENERATOR
# Exit status: 0 passed, 1 failed, 77 skipped (no dpkg-deb here).

set -u

source_dir=${1:?usage: package_build_test.sh SOURCE_DIR CMAKE CPACK GENERATOR}
cmake=${2:?}
cpack=${3:?}
generator=${4:?}
. "$source_dir/tests/install/package_lib.sh"

make_scratch
tree="$scratch/build"
"$cmake" -S "$source_dir" -B "$tree" -G "$generator" >"$scratch/configure.log" 2>&1 ||
  { cat "$scratch/configure.log"; fail "the fresh build directory does not configure"; }
"$cmake" --build "$tree" --target korv -j 2 >"$scratch/build.log" 2>&1 ||
  { tail -n 40 "$scratch/build.log"; fail "cmake --build --target korv failed"; }

DESTDIR="$scratch/installed" "$cmake" --install "$tree" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; fail "cmake --install after --target korv failed"; }
[ -x "$scratch/installed/usr/local/bin/korv" ] || fail "cmake --install put no bin/korv"
[ -f "$scratch/installed/usr/local/share/man/man6/korv.6.gz" ] ||
  fail "cmake --install put no manual page"
echo "cmake --install after --target korv: installed"

build_package "$tree" "$cpack"
cat "$scratch/cpack.log"
for step in 'Building korv and its files' 'Install projects' 'Install component: debian' 'Create package' \
            "package: .*korv_.*\\.deb generated"; do
  grep -q -- "$step" "$scratch/cpack.log" || fail "cpack does not say '$step'"
done

# Nothing but the program and its libraries was built: no test program, and
# no object of one.
built=$(cd "$tree" && find . \( -name '*.o' -o -type f -perm -u+x -name 'test_*' \) -path '*test*' -print)
[ -z "$built" ] || { echo "$built" | head; fail "the package's build built tests"; }
echo "built for the package: korv alone, no test"

echo "PASS"

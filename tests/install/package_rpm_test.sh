#!/bin/sh
# Builds the RPM from a configured build directory and checks what a Fedora
# user gets: its name and fields, the GNU layout under /usr with the licence
# where Fedora keeps licences, a stripped program that plays through a pipe,
# and rpmlint's verdict (where it is installed): no error and no warning.
#
# usage: package_rpm_test.sh SOURCE_DIR BUILD_DIR CPACK
# Exit status: 0 passed, 1 failed, 77 skipped (no rpmbuild here, or no rpmlint).

set -u

source_dir=${1:?usage: package_rpm_test.sh SOURCE_DIR BUILD_DIR CPACK}
build_dir=${2:?}
cpack=${3:?}
. "$source_dir/tests/install/package_lib.sh"
id=$(app_id "$build_dir") || fail "no KORV_APP_ID in $build_dir/CMakeCache.txt"

command -v rpmbuild >/dev/null 2>&1 || skip "rpmbuild not found (apt-get install rpm); the RPM cannot be built here"
make_scratch
build_package "$build_dir" "$cpack" RPM

query() { rpm -qp --queryformat "%{$1}" "$package" 2>/dev/null; }
version=$(query VERSION)-$(query RELEASE)
[ "$(query NAME)" = korv ] || fail "Name is '$(query NAME)', not korv"
[ "$(query LICENSE)" = MIT ] || fail "License is '$(query LICENSE)', not MIT"
echo "$version" | grep -Eq '^[0-9]+\.[0-9]+\.[0-9]+-[0-9]+$' || fail "Version '$version' is not <upstream>-<release>"
[ "$(basename "$package")" = "korv-$version.$(query ARCH).rpm" ] || fail "the file is named $(basename "$package")"
echo "version: $version"

cat >"$scratch/layout" <<LAYOUT
/usr/bin/korv
/usr/share/applications/$id.desktop
/usr/share/doc/korv
/usr/share/doc/korv/CHANGELOG.md
/usr/share/icons/hicolor/scalable/apps/$id.svg
/usr/share/licenses/korv
/usr/share/licenses/korv/LICENSE
/usr/share/man/man6/korv.6.gz
/usr/share/metainfo/$id.metainfo.xml
LAYOUT
rpm -qpl "$package" 2>/dev/null | sort >"$scratch/files"
diff -u "$scratch/layout" "$scratch/files" || fail "the RPM's files are not the layout under /usr"

command -v rpm2cpio >/dev/null 2>&1 && command -v cpio >/dev/null 2>&1 ||
  skip "rpm2cpio or cpio not found; the RPM's files are not unpacked; the rest passed"
root="$scratch/root"
mkdir "$root" && (cd "$root" && rpm2cpio "$package" | cpio -idm --quiet) || fail "the RPM does not unpack"
check_stripped "$root/usr/bin/korv"
printf '3\r3\r4\r5\r1\r' | timeout 30 "$root/usr/bin/korv" >"$scratch/dialogue.txt" 2>&1 ||
  { cat "$scratch/dialogue.txt"; fail "korv from the RPM did not end with status 0"; }
grep -qF "From pile  1  remove  2  matches. ----I'm winning....." "$scratch/dialogue.txt" ||
  { cat "$scratch/dialogue.txt"; fail "korv from the RPM did not print the winning move"; }
echo "unpacked korv: plays through a pipe"

command -v rpmlint >/dev/null 2>&1 || skip "rpmlint not installed (apt-get install rpmlint); the rest passed"
rpmlint -c "$source_dir/tests/install/rpmlint.toml" "$package" >"$scratch/rpmlint.log" 2>&1
rpmlint_status=$?
grep -E '^korv[^:]*: [EW]: ' "$scratch/rpmlint.log" >"$scratch/rpmlint.tags"
[ $rpmlint_status -eq 0 ] && [ ! -s "$scratch/rpmlint.tags" ] ||
  { cat "$scratch/rpmlint.log"; fail "rpmlint finds errors or warnings"; }
echo "rpmlint: no error, no warning"

echo "PASS"

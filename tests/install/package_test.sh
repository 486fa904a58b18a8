#!/bin/sh
# Builds the Debian package from a configured build directory and checks what
# a person gets from `apt install ./korv_*.deb`: the control fields, Debian's
# layout for a game, the copyright file made from LICENSE, the changelogs, a
# manual page that the formatters read without a warning, the desktop entry
# and the AppStream metadata as their validators read them, a stripped program
# that plays through a pipe, and lintian's verdict: no error and no warning,
# and with --pedantic not one note.
#
# usage: package_test.sh SOURCE_DIR BUILD_DIR CPACK MAINTAINER
# Exit status: 0 passed, 1 failed, 77 skipped (no cpack, dpkg or lintian here).

set -u

source_dir=${1:?usage: package_test.sh SOURCE_DIR BUILD_DIR CPACK MAINTAINER}
build_dir=${2:?}
cpack=${3:?}
maintainer=${4:?}
. "$source_dir/tests/install/package_lib.sh"
id=$(app_id "$build_dir") || fail "no KORV_APP_ID in $build_dir/CMakeCache.txt"

make_scratch
build_package "$build_dir" "$cpack"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = korv ] || fail "Package is '$(field Package)', not korv"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)', not games"
[ "$(field Maintainer)" = "$maintainer" ] || fail "Maintainer is '$(field Maintainer)', not '$maintainer'"
version=$(field Version)
echo "$version" | grep -Eq '^[0-9]+\.[0-9]+\.[0-9]+-[0-9]+$' ||
  fail "Version '$version' is not <upstream>-<revision>"
case "$(field Depends)" in
  *libc6*) ;;
  *) fail "Depends '$(field Depends)' does not name libc6" ;;
esac
description_lines=$(field Description | wc -l)
[ "$description_lines" -ge 2 ] || fail "Description has no long text"
echo "version: $version; depends: $(field Depends)"

# Every file belongs to root, as dpkg installs it.
if dpkg-deb -c "$deb" | awk '$2 != "root/root" { bad = 1; print } END { exit bad }'; then :; else
  fail "files not owned by root/root in the package"
fi

# Debian's layout for a game, and nothing else.
cat >"$scratch/layout" <<LAYOUT
/usr/games/korv
/usr/share/applications/$id.desktop
/usr/share/doc/korv/changelog.Debian.gz
/usr/share/doc/korv/changelog.gz
/usr/share/doc/korv/copyright
/usr/share/icons/hicolor/scalable/apps/$id.svg
/usr/share/lintian/overrides/korv
/usr/share/man/man6/korv.6.gz
/usr/share/metainfo/$id.metainfo.xml
LAYOUT
package_files >"$scratch/files"
diff -u "$scratch/layout" "$scratch/files" || fail "the package's files are not Debian's layout for a game"

root="$scratch/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
[ -x "$root/usr/games/korv" ] || fail "usr/games/korv is not executable"
check_stripped "$root/usr/games/korv"

# cpack says what it does, its build of the program among its steps.
grep -q 'Building korv and its files' "$scratch/cpack.log" ||
  { cat "$scratch/cpack.log"; fail "cpack does not say that it builds korv"; }

# The copyright file: Debian's machine-readable form, with LICENSE's copyright
# line and its text as the licence.
copyright="$root/usr/share/doc/korv/copyright"
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable form"
holder=$(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")
grep -qx "Copyright: $holder" "$copyright" || fail "copyright does not give LICENSE's 'Copyright: $holder'"
sed -n '/^Permission/,$p' "$source_dir/LICENSE" >"$scratch/licence.txt"
sed -n '/^License: Expat$/,$p' "$copyright" | tail -n +2 | sed 's/^ //; s/^\.$//' >"$scratch/copyright.txt"
diff -u "$scratch/licence.txt" "$scratch/copyright.txt" || fail "copyright's licence is not LICENSE's text"
echo "copyright: LICENSE's holder and text"

# The changelog: compressed as Debian compresses it, one entry for this version
# by the maintainer.
changelog="$root/usr/share/doc/korv/changelog.Debian.gz"
gzip -t "$changelog" || fail "changelog.Debian.gz is not valid gzip"
gzip -dc "$changelog" >"$scratch/changelog"
head -n 1 "$scratch/changelog" | grep -q "^korv ($version) " || fail "the changelog's entry is not for $version"
grep -qF -- " -- $maintainer  " "$scratch/changelog" || fail "the changelog's entry is not signed by $maintainer"
if command -v dpkg-parsechangelog >/dev/null 2>&1; then
  [ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)" = "$version" ] ||
    fail "dpkg-parsechangelog does not read version $version"
fi
echo "changelog: $version by $maintainer"

# The upstream changelog: CHANGELOG.md as it is, compressed, with an entry for
# this version.
gzip -dc "$root/usr/share/doc/korv/changelog.gz" >"$scratch/upstream" ||
  fail "changelog.gz is not valid gzip"
cmp -s "$scratch/upstream" "$source_dir/CHANGELOG.md" || fail "changelog.gz is not CHANGELOG.md"
grep -q "^## ${version%-*} (" "$scratch/upstream" || fail "CHANGELOG.md has no entry for ${version%-*}"
echo "upstream changelog: CHANGELOG.md, with ${version%-*}"

# The desktop entry opens korv in a terminal; it and the AppStream metadata
# pass their validators, and the metadata names this version.
desktop="$root/usr/share/applications/$id.desktop"
metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
grep -qx 'Terminal=true' "$desktop" || fail "the desktop entry does not open a terminal"
grep -qx 'Exec=korv' "$desktop" || fail "the desktop entry does not run korv"
grep -q "<release version=\"${version%-*}\" date=\"[0-9-]*\"/>" "$metainfo" ||
  fail "the metadata has no release ${version%-*}"
# (A validator that is missing makes the test a skip at its end.)
missing=
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$desktop" >"$scratch/desktop.log" 2>&1
  [ $? -eq 0 ] && [ ! -s "$scratch/desktop.log" ] ||
    { cat "$scratch/desktop.log"; fail "desktop-file-validate finds fault with the desktop entry"; }
  echo "desktop-file-validate: clean"
else
  missing="$missing desktop-file-validate (desktop-file-utils)"
fi
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.log" 2>&1 ||
    { cat "$scratch/appstream.log"; fail "appstreamcli validate finds fault with the metadata"; }
  echo "appstreamcli validate --no-net: valid"
else
  missing="$missing appstreamcli (appstream)"
fi

# The manual page, in section 6: every formatter warning counts as a failure.
page="$root/usr/share/man/man6/korv.6.gz"
gzip -dc "$page" >"$scratch/korv.6" || fail "manual page is not valid gzip"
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
  # The example turn shows the two empty lines korv writes before the stop
  # question (man squeezes truly empty lines into one), in a UTF-8 locale.
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" >"$scratch/man.txt" 2>/dev/null
  awk '/^EXAMPLES/ { examples = 1 }
       examples && /Press 1 to stop\? 1$/ { found = (empty >= 2); exit }
       { line = $0; gsub(/[ \302\240]/, "", line); empty = (line == "") ? empty + 1 : 0 }
       END { exit !found }' "$scratch/man.txt" ||
    fail "man -l shows fewer than two empty lines before 'Press 1 to stop? 1' in EXAMPLES"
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
printf '3\r3\r4\r5\r1\r' | $run "$root/usr/games/korv" >"$scratch/dialogue.txt" 2>&1
status=$?
[ $status -eq 0 ] || { cat "$scratch/dialogue.txt"; fail "korv from the package ended with status $status"; }
grep -qF "From pile  1  remove  2  matches. ----I'm winning....." "$scratch/dialogue.txt" ||
  { cat "$scratch/dialogue.txt"; fail "korv from the package did not print the winning move"; }
echo "unpacked korv: plays through a pipe"

# lintian, pedantic: no error, no warning, and not one note (the hardening of
# the program among them).
command -v lintian >/dev/null 2>&1 || missing="$missing lintian (lintian)"
[ -z "$missing" ] || skip "not installed:$missing; the rest passed"
lintian --pedantic --display-info --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1
lintian_status=$?
grep -v 'running with root privileges' "$scratch/lintian.log" >"$scratch/lintian.tags"
cat "$scratch/lintian.tags"
[ $lintian_status -eq 0 ] || fail "lintian finds errors or warnings"
[ ! -s "$scratch/lintian.tags" ] || fail "lintian --pedantic has notes"
echo "lintian --pedantic: nothing to say"

echo "PASS"

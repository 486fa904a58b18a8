#!/bin/sh
# Installs the Debian package for real, as a person would, and removes it:
# `apt install ./korv_*.deb` puts korv in /usr/games and its manual page in
# section 6, `korv --version` answers, and `apt remove korv` leaves nothing
# behind: no file of the package and no record of it in dpkg.
#
# It changes the machine, so it runs only as root where korv is not
# installed, one run at a time on the machine, and removes what it installed
# however it ends.
#
# usage: package_install_test.sh SOURCE_DIR BUILD_DIR CPACK
# Exit status: 0 passed, 1 failed, 77 skipped (not root, no apt, korv already there).

set -u

source_dir=${1:?usage: package_install_test.sh SOURCE_DIR BUILD_DIR CPACK}
build_dir=${2:?}
cpack=${3:?}
. "$source_dir/tests/install/package_lib.sh"

[ "$(id -u)" -eq 0 ] || skip "not root; installing the package needs root (run ctest as root to include it)"
command -v apt-get >/dev/null 2>&1 && command -v dpkg-query >/dev/null 2>&1 ||
  skip "apt-get or dpkg-query not found; not a Debian system"
command -v flock >/dev/null 2>&1 || skip "flock (util-linux) not found"

# One run at a time on this machine: another build tree's run waits.
exec 9>/run/lock/korv-package-install.lock || skip "no lock file in /run/lock"
flock -w 600 9 || fail "another run of this test held the machine for ten minutes"

status_of_korv() { dpkg-query -W -f '${db:Status-Abbrev}' korv 2>/dev/null; }
case "$(status_of_korv)" in
  ""|un*) ;;
  *) skip "a korv package is installed here already ($(status_of_korv)); it is left alone" ;;
esac
[ ! -e /usr/games/korv ] || skip "/usr/games/korv exists already; it is left alone"

make_scratch
build_package "$build_dir" "$cpack"
package_files >"$scratch/files"

installed=no
cleanup() {
  if [ "$installed" = yes ]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=300 korv >/dev/null 2>&1 ||
      dpkg --purge korv >/dev/null 2>&1
  fi
}

apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -y -o DPkg::Lock::Timeout=300 "$@" >>"$scratch/apt.log" 2>&1; }

installed=yes
apt_get install --no-install-recommends "$deb" || { cat "$scratch/apt.log"; fail "apt-get install $deb failed"; }
case "$(status_of_korv)" in
  ii*) ;;
  *) fail "after apt-get install, dpkg has korv as '$(status_of_korv)'" ;;
esac
echo "installed: $(dpkg-query -W -f '${Package} ${Version}' korv)"

# Every file where the package put it, and korv on an ordinary PATH (root's
# PATH on Debian has no /usr/games).
while read -r file; do
  [ -e "$file" ] || fail "$file is missing after the install"
done <"$scratch/files"
version_line=$(env PATH=/usr/local/bin:/usr/bin:/bin:/usr/games korv --version | head -n 1) ||
  fail "korv --version failed"
[ "$version_line" = "korv $(dpkg-query -W -f '${Version}' korv | sed 's/-[^-]*$//')" ] ||
  fail "korv --version says '$version_line'"
echo "korv --version: $version_line"
if command -v man >/dev/null 2>&1; then
  [ "$(man -w 6 korv)" = /usr/share/man/man6/korv.6.gz ] || fail "man -w 6 korv finds '$(man -w 6 korv)'"
  echo "man -w 6 korv: /usr/share/man/man6/korv.6.gz"
fi

apt_get remove korv || { cat "$scratch/apt.log"; fail "apt-get remove korv failed"; }
installed=no
# No configuration files: removed is gone, with no record left to purge.
[ -z "$(status_of_korv)" ] || [ "$(status_of_korv)" = "un " ] ||
  { installed=yes; fail "after apt-get remove, dpkg keeps korv as '$(status_of_korv)'"; }
while read -r file; do
  [ ! -e "$file" ] || fail "$file is left after apt-get remove"
done <"$scratch/files"
[ ! -e /usr/share/doc/korv ] || fail "/usr/share/doc/korv is left after apt-get remove"
left=$(ls /var/lib/dpkg/info/korv.* 2>/dev/null)
[ -z "$left" ] || fail "dpkg's records are left: $left"
echo "apt-get remove korv: nothing left"

echo "PASS"

#!/bin/sh
# The zip for Windows users, from the cross build: cpack -G ZIP gives
# korv-<version>-win64.zip with one folder holding korv.exe, README.txt and
# LICENSE.txt (their lines ending in CR LF), and its SHA-256 beside it;
# korv.exe needs no DLL beside it (only the system's), is a console program
# with a version resource (the version, the copyright of LICENSE, the
# licence) and a manifest that asks for no elevation and names Windows 10;
# README.txt tells of SmartScreen and the SHA-256; unpacked elsewhere
# korv.exe plays a dialogue under wine byte for byte as the POSIX edition
# does.
#
# Usage: package_test.sh CROSS_BUILD_DIR POSIX_KORV
# Exit status 0: passed; 77: no cross build, wine or objdump; 1: failed.
set -u
build_dir=$1
posix_korv=$2
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

[ -e "$build_dir/CPackConfig.cmake" ] || skip "no cross build (mingw-w64 missing)"
objdump=x86_64-w64-mingw32-objdump
windres=x86_64-w64-mingw32-windres
for tool in "$objdump" "$windres"; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (Debian: binutils-mingw-w64-x86-64)"
done
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
[ -x "$wine64" ] || skip "wine is not installed (Debian: wine, wine64)"
{ [ -n "${WINEPREFIX:-}" ] && [ -e "$WINEPREFIX/korv-ready" ]; } ||
  skip "the test run's wine prefix is not there (the windows_prefix fixture makes it)"

scratch=$(mktemp -d /tmp/korv-zip-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
# A package of its own, so that tests running korv.exe in the build meanwhile
# are not disturbed.
(cd "$scratch" && cpack --config "$build_dir/CPackConfig.cmake" -G ZIP >cpack.log 2>&1) ||
  { cat "$scratch/cpack.log"; fail "cpack -G ZIP"; }
set -- "$scratch"/korv-*-win64.zip
[ -e "$1" ] || fail "no korv-<version>-win64.zip"
zip=$1
folder=$(basename "$zip" .zip)
echo "$(basename "$zip"): $(wc -c < "$zip") bytes"

# The SHA-256 beside the zip, as sha256sum checks it.
[ -e "$zip.sha256" ] || fail "no $(basename "$zip").sha256 beside the zip"
(cd "$scratch" && sha256sum -c "$(basename "$zip").sha256" >/dev/null) ||
  fail "$(basename "$zip").sha256 does not hold the zip's SHA-256: $(cat "$zip.sha256")"

listing=$(python3 -m zipfile -l "$zip" | awk 'NR > 1 { print $1 }' | sort | tr '\n' ' ')
[ "$listing" = "$folder/LICENSE.txt $folder/README.txt $folder/korv.exe " ] ||
  fail "the zip holds: $listing"
mkdir "$scratch/unpacked"
python3 -m zipfile -e "$zip" "$scratch/unpacked" || fail "unzip"
unpacked="$scratch/unpacked/$folder"
cr=$(printf '\r')
for text in README.txt LICENSE.txt; do
  lines=$(tr -cd '\n' < "$unpacked/$text" | wc -c)
  { [ "$lines" -gt 0 ] && [ "$(grep -c "$cr\$" "$unpacked/$text")" -eq "$lines" ]; } ||
    fail "$text does not end its lines in CR LF"
done
grep -q "MIT" "$unpacked/LICENSE.txt" || fail "LICENSE.txt is not the licence"

# The system's DLLs only: the C++ runtime, libgcc and winpthread are linked in.
dlls=$("$objdump" -p "$unpacked/korv.exe" | awk '/DLL Name:/ { print $3 }' | sort | tr '\n' ' ')
for dll in $dlls; do
  case $dll in
    KERNEL32.dll|msvcrt.dll) ;;
    *) fail "korv.exe needs $dll beside it (it imports: $dlls)" ;;
  esac
done

# A console program, its version and copyright for Explorer's Details, its
# manifest: the rights of whoever starts it, Windows 10 and later.
exe="$unpacked/korv.exe"
"$objdump" -p "$exe" | grep -q 'Subsystem.*(Windows CUI)' || fail "korv.exe is no console program"
version=${folder#korv-}
version=${version%-win64}
resources=$("$windres" -i "$exe" -O rc 2>&1) || fail "no resources in korv.exe: $resources"
copyright=$(sed -n 's/^Copyright (c) /Copyright (C) /p' "$unpacked/LICENSE.txt" | tr -d '\r' | head -1)
for value in "\"ProductName\", \"korv\"" "\"ProductVersion\", \"$version\"" \
             "\"FileVersion\", \"$version\"" "\"OriginalFilename\", \"korv.exe\"" \
             "\"LegalCopyright\", \"$copyright\"" "MIT licence"; do
  printf '%s\n' "$resources" | grep -qF "$value" || fail "the version resource lacks $value"
done
printf '%s\n' "$resources" | grep -q "FILEVERSION $(echo "$version" | sed 's/\./, /g'), 0" ||
  fail "the version resource's FILEVERSION is not $version"
for value in 'requestedExecutionLevel level=""asInvoker"" uiAccess=""false""' \
             'supportedOS Id=""{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}""'; do
  printf '%s\n' "$resources" | grep -qF "$value" || fail "the manifest lacks $value"
done
for text in SmartScreen "Run anyway" SHA-256 Get-FileHash "certutil -hashfile" \
            "$(basename "$zip").sha256"; do
  grep -qF "$text" "$unpacked/README.txt" || fail "README.txt does not tell of $text"
done

input="$scratch/in"
printf '3\r3\r4\r5\r0\r3\r1\r2\r3\r1\r' > "$input"
"$posix_korv" < "$input" > "$scratch/posix.out"
WINEDEBUG=-all "$wine64" "$unpacked/korv.exe" < "$input" > "$scratch/windows.out"
status=$?
[ "$status" -eq 0 ] || fail "korv.exe ended with status $status"
cmp "$scratch/posix.out" "$scratch/windows.out" ||
  fail "the dialogue differs from the POSIX edition's"
echo "passed"

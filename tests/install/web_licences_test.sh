#!/usr/bin/env bash
# The browser page's folder carries the licence of everything it bundles,
# beside it: builds the folder (the wasm preset) and checks that every file
# in it is korv's own, a licence, or a bundled part whose licence is there
# with its copyright lines.
#
# usage: web_licences_test.sh SOURCE_DIR
# Exit status: 0 passed, 1 failed, 77 skipped (no Emscripten or npm here).
set -uo pipefail

source_dir=${1:?usage: web_licences_test.sh SOURCE_DIR}
cd "$source_dir" || exit 1

fail() { echo "FAIL: $*"; exit 1; }

missing=()
for tool in emcc npm; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIP: ${missing[*]} not installed; the browser page cannot be built here"
  exit 77
fi
cmake --preset wasm >/dev/null && cmake --build --preset wasm >/dev/null ||
  fail "the browser page's folder does not build"
web=build-wasm/web

# What each bundled file's licence is, and a line it must hold. The style
# sheet of the terminal component is in index.html, with its own notice.
declare -A licence_of=(
  [xterm.js]=xterm.LICENSE.txt
  [korv-mono.woff2]=korv-mono.LICENSE.txt
  [korv.js]=emscripten.LICENSE.txt [korv.wasm]=emscripten.LICENSE.txt
)
declare -A holder_in=(
  [LICENSE.txt]="Copyright (c) 2026 the korv developers"
  [xterm.LICENSE.txt]="The xterm.js authors"
  [korv-mono.LICENSE.txt]="Copyright (c) 2003 by Bitstream, Inc."
  [emscripten.LICENSE.txt]="Copyright (c) 2010-2022 The Emscripten Authors"
)
korv_own=" index.html page.js sw.js manifest.webmanifest icon-192.png icon-512.png icon-maskable-512.png favicon.ico "

for path in "$web"/*; do
  name=$(basename "$path")
  # A compressed form has the licence of what it compresses.
  base=${name%.gz}
  base=${base%.br}
  if [ -n "${holder_in[$name]:-}" ]; then
    grep -qF "${holder_in[$name]}" "$path" || fail "$name does not hold '${holder_in[$name]}'"
    grep -q "Permission is hereby granted" "$path" || fail "$name has no licence text"
  elif [ -n "${holder_in[$base]:-}" ]; then
    echo "$name: a licence, compressed"
  elif [ -n "${licence_of[$base]:-}" ]; then
    [ -f "$web/${licence_of[$base]}" ] || fail "$name is bundled without its licence ${licence_of[$base]}"
    echo "$name: ${licence_of[$base]}"
  elif [[ $korv_own == *" $base "* ]]; then
    echo "$name: korv's own, LICENSE.txt"
  else
    fail "$name is in the folder with no known licence"
  fi
done
grep -qF "The xterm.js authors" "$web/index.html" || fail "index.html has the terminal's style sheet without its notice"
[ -f "$web/LICENSE.txt" ] || fail "korv's own LICENSE.txt is missing"
cmp -s LICENSE "$web/LICENSE.txt" || fail "LICENSE.txt is not korv's LICENSE"
grep -qF "musl as a whole is licensed under the following standard MIT license" "$web/emscripten.LICENSE.txt" ||
  fail "emscripten.LICENSE.txt lacks musl's notice"
echo "PASS"

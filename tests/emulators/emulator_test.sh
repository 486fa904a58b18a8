#!/usr/bin/env bash
# korv in a real terminal emulator under Xvfb, with real X key events typed by
# xdotool. It checks the accepted lines (korv > file), the colours and the
# cursor from screenshots, and what the terminal is left in after the end.
#
#   emulator_test.sh EMULATOR COLOURS KORV QUERY
#     EMULATOR  xterm, urxvt, st, mlterm or vte (xfce4-terminal)
#     COLOURS   16 (COLORTERM empty) or truecolor
#     KORV      the program; QUERY the terminal_query helper
#
# Exit status 0: passed; 77: the emulator or a tool is missing or cannot
# start (the test is skipped); anything else: failed. Every wait is for a
# condition (a file, a window, a screen), with a time limit.
set -uo pipefail

emulator=$1 colours=$2 korv=$3 query=$4
skip() { echo "SKIP: $*"; exit 77; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

case $emulator in
  xterm) program=xterm ;;
  urxvt) program=urxvt ;;
  st) program=st ;;
  mlterm) program=mlterm ;;
  vte) program=xfce4-terminal ;;
  *) echo "unknown emulator $emulator"; exit 2 ;;
esac
for tool in Xvfb xdotool convert import "$program"; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
# Every emulator draws with this one font, named, at one size, without
# anti-aliasing: the colours read from the screenshots are then the exact
# colours korv asked for, on any machine whatever fonts it has.
font_dir=/usr/share/fonts/truetype/dejavu
font="DejaVu Sans Mono"
font_pixels=15
[ -e "$font_dir/DejaVuSansMono.ttf" ] || skip "$font is not installed (fonts-dejavu-core)"

work=$(mktemp -d /tmp/korv-emulator-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  if [ -n "${KORV_KEEP:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# Waits until the command succeeds, at most $1 seconds. The limits are far
# above what the conditions take on a loaded machine (xfce4-terminal took
# over 60 s to show its window with every core busy): a wait costs its time
# only when what it waits for does not come.
limit=150
wait_for() {
  local limit=$1; shift
  local end=$((SECONDS + limit))
  until "$@"; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.05
  done
}

# The emulators find only that font, and draw it without anti-aliasing even
# where their own options cannot say so (VTE); the user's settings (X
# resources, emulator configurations) are not read: HOME is the test's.
cat >"$work/fonts.conf" <<FONTS
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>$font_dir</dir>
  <cachedir>$work/font-cache</cachedir>
  <match target="pattern">
    <edit name="family" mode="assign" binding="strong"><string>$font</string></edit>
  </match>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>false</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="autohint" mode="assign"><bool>false</bool></edit>
    <edit name="rgba" mode="assign"><const>none</const></edit>
  </match>
</fontconfig>
FONTS
export FONTCONFIG_FILE="$work/fonts.conf" HOME="$work" XDG_CONFIG_HOME="$work/config" \
  XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
unset FONTCONFIG_PATH XENVIRONMENT XAPPLRESDIR XUSERFILESEARCHPATH XFILESEARCHPATH

# A display of its own, at a stated resolution (VTE sizes its font in points).
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1024x768x24 -dpi 96 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
pids+=($!)
exec 5>&-
xvfb_up_or_gone() { [ -s "$work/display" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; }
wait_for $limit xvfb_up_or_gone
if [ ! -s "$work/display" ]; then
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log"; skip "Xvfb does not start"; }
  echo "FAIL: Xvfb is not ready after $limit seconds"
  exit 1
fi
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY
wait_for $limit xdotool getmouselocation >/dev/null 2>&1 || skip "Xvfb does not answer"

# The script run in the terminal: the settings and the cursor style before
# and after korv, its exit status; korv starts when the test says go. (The
# settings are taken just before korv starts: VTE sets IUTF8 on its pty a
# moment after the shell starts.)
if [ "$colours" = truecolor ]; then colour_setting=truecolor; else colour_setting=; fi
cat >"$work/run.sh" <<SCRIPT
cd "$work"
tty > tty
"$query" "\$(printf '\033P\$q q\033\\\\')" > style_before
touch ready
while [ ! -e type_before ]; do sleep 0.05; done
"$query" '' 60 > alt_before
while [ ! -e go ]; do sleep 0.05; done
stty -g > before
COLORTERM=$colour_setting "$korv" > texts
echo \$? > status
stty -g > after
"$query" "\$(printf '\033[6n')" > position_after
"$query" "\$(printf '\033P\$q q\033\\\\')" > style_after
touch done
while [ ! -e type_after ]; do sleep 0.05; done
"$query" '' 60 > alt_after
exec sleep 600
SCRIPT

title="korv-test-$$"
export LANG=C.UTF-8 LC_ALL=
unset COLORTERM VTE_VERSION TMUX NO_COLOR MLTERM
face="$font:pixelsize=$font_pixels:antialias=false:hinting=true:autohint=false"
case $emulator in
  xterm) xterm -fa "$face" -T "$title" -geometry 80x25 -e sh "$work/run.sh" ;;
  urxvt) urxvt -fn "xft:$face" -title "$title" -geometry 80x25 -e sh "$work/run.sh" ;;
  st) st -f "$face" -t "$title" -g 80x25 -e sh "$work/run.sh" ;;
  mlterm) mlterm --deffont="$font" -w "$font_pixels" --aa=false --sb=false --title "$title" -g 80x25 -e sh "$work/run.sh" ;;
  vte) xfce4-terminal --disable-server --font="$font ${font_pixels}px" --title "$title" --geometry 80x25 \
         -x sh "$work/run.sh" ;;
esac >"$work/emulator.log" 2>&1 &
pids+=($!)
# An emulator that cannot start ends at once; one that is slow to start is
# waited for.
emulator_pid=$!
started_or_gone() { [ -e "$work/ready" ] || ! kill -0 "$emulator_pid" 2>/dev/null; }
wait_for $limit started_or_gone
if [ ! -e "$work/ready" ]; then
  cat "$work/emulator.log"
  kill -0 "$emulator_pid" 2>/dev/null || skip "$program does not start"
  echo "FAIL: $program is not ready after $limit seconds"
  exit 1
fi
window=$(xdotool search --name "^$title\$" | head -n1)
[ -n "$window" ] || skip "no window of $program"

shot() { import -window "$window" "$work/$1.png" 2>/dev/null; }
# The colours of a region of a screenshot (fractions of its size), most
# frequent first, as "count hex" lines.
histogram() {
  local file=$1 x=$2 y=$3 w=$4 h=$5
  convert "$work/$file.png" -crop "$(geometry "$file" "$x" "$y" "$w" "$h")" +repage \
    -format %c histogram:info:- | sed -E 's/^ *([0-9]+):.*#([0-9A-Fa-f]{6}).*/\1 \2/' | sort -rn
}
geometry() {
  local size width height
  size=$(identify -format '%w %h' "$work/$1.png")
  width=${size% *} height=${size#* }
  awk -v W="$width" -v H="$height" -v x="$2" -v y="$3" -v w="$4" -v h="$5" \
    'BEGIN { printf "%dx%d+%d+%d", W*w, H*h, W*x, H*y }'
}
dominant() { histogram "$@" | head -n1 | cut -d' ' -f2; }

shot before
default_background=$(dominant before 0.1 0.6 0.8 0.35)

xdotool windowfocus "$window" 2>/dev/null
xdotool mousemove --window "$window" 10 10 2>/dev/null
# What Alt-x sends: read in raw mode before korv runs and after, the same.
raw_mode() { stty -a -F "$(cat "$work/tty")" 2>/dev/null | grep -q -- -icanon; }
type_alt_x() {
  touch "$work/type_$1"
  wait_for $limit raw_mode || fail "no raw mode to read Alt-x in $1"
  xdotool key alt+x
  wait_for $limit test -s "$work/alt_$1" || fail "Alt-x not read $1"
}
type_alt_x before
touch "$work/go"
# The first screen: korv's black over the window.
black_screen() { shot screen; [ "$(dominant screen 0.1 0.3 0.8 0.6)" = 000000 ]; }
wait_for $limit black_screen || fail "the screen is not black: $(dominant screen 0.1 0.3 0.8 0.6)"

keys() { xdotool key --delay 90 "$@"; }

# The cells: where the window is korv's black (borders and scrollbars are
# the emulator's own colours). st's border has the default background, black
# too: its cells are the window but for that border (2 pixels in its stock
# build).
if [ "$emulator" = st ]; then
  cells=$(identify -format '%[fx:w-4]x%[fx:h-4]+2+2' "$work/screen.png")
else
  cells=$(convert "$work/screen.png" -fill white +opaque black -format %@ info:)
fi
read -r cells_width cells_height cells_x cells_y <<<"$(echo "$cells" | tr 'x+' '  ')"
# One character cell of korv's 80x25 screen, as a crop geometry.
cell_geometry() {
  awk -v W="$cells_width" -v H="$cells_height" -v X="$cells_x" -v Y="$cells_y" -v row="$1" -v column="$2" \
    'BEGIN { w = W / 80; h = H / 25; printf "%dx%d+%d+%d", w, h, X + w * (column - 1), Y + h * (row - 1) }'
}
# Whether a cell shows nothing but korv's black.
cell_is_black() {
  shot cell
  [ -z "$(convert "$work/cell.png" -crop "$(cell_geometry "$1" "$2")" +repage -format %c histogram:info:- |
          grep -v '#000000')" ]
}
# The cursor at the empty prompt: the only thing on the black cells. It
# blinks, so it is looked for until it shows. In overwrite mode it is a line
# at the foot of the cell, less than half of it (before korv draws, st shows
# its own block there), in insert mode a taller one.
half_cell=$((cells_width * cells_height / 80 / 25 / 2))
cursor_pixels() {
  shot cursor
  convert "$work/cursor.png" -crop "$cells" +repage -format %c histogram:info:- |
    awk '!/#000000/ { n += $1 } END { print n + 0 }'
}
cursor_seen() {
  local n
  n=$(cursor_pixels)
  [ "$n" -gt "$1" ] && [ "$n" -lt "$2" ] && echo "$n" >"$work/cursor_count"
}
if wait_for $limit cursor_seen 0 "$half_cell"; then
  overwrite=$(cat "$work/cursor_count")
  keys Insert
  wait_for $limit cursor_seen "$overwrite" $((4 * half_cell)) ||
    fail "the insert cursor is not taller than the overwrite cursor ($overwrite pixels)"
  insert=$(cat "$work/cursor_count")
  keys Insert
else
  fail "no overwrite cursor (below half a cell, $half_cell pixels) shows at the prompt: $(cursor_pixels) pixels"
fi

# Piles: "45", Left, Ins, "3" inserts: "435"; Home, Del: "35"; End,
# Backspace: "3"; and Enter.
keys 4 5 Left Insert 3 Insert Home Delete End BackSpace Return
# Pile 1: "78", Home, Ctrl-End erases to the end; Alt-q and Alt-x beep
# (the beeps go to the file); "3". (Not Alt-a: xfce4-terminal opens its Tabs
# menu with it.)
keys 7 8 Home ctrl+End alt+q alt+x 3 Return
# Pile 2: "99", Esc erases the line; "2", Ctrl-Left to its start, "4" over
# it; Up and PgDn beep. A key that came within the short wait after a bare
# Esc would make Alt of it, so the 2 is typed once the line is seen erased.
# (The texts go to the file: the screen shows only the echo of the answers,
# one row each, this one on row 3.)
keys 9 9
wait_for $limit eval '! cell_is_black 3 2' || fail "the 99 typed for pile 2 does not show"
keys Escape
wait_for $limit cell_is_black 3 2 || fail "Esc does not erase the line"
keys 2 ctrl+Left 4 Up Next Return
# Pile 3: "6", Left, Del leaves nothing; Right enters a blank; Backspace; "5".
keys 6 Left Delete Right BackSpace 5 Return

# The report is yellow on black, and so is the echo of the stop answer: a
# full block typed there (at the top left of the cleared screen) is a whole
# cell of the yellow, exactly: the emulator's own bright yellow in 16
# colours, the PC's in 24-bit colour, where mlterm in its stock colour mode
# (vtcolor high) shows the nearest of its own 256 (the exact colours need
# --vtcolor=true).
case $colours/$emulator in
  16/vte | truecolor/xterm | truecolor/urxvt | truecolor/st | truecolor/vte) yellow=FFFF55 ;;
  truecolor/mlterm) yellow=FFFF5F ;;
  *) yellow=FFFF00 ;;
esac
keys U2588
block_is_yellow() {
  shot report
  convert "$work/report.png" -crop "$(cell_geometry 1 1)" +repage -format %c histogram:info:- |
    sed -E 's/^ *([0-9]+):.*#([0-9A-Fa-f]{6}).*/\1 \2/' | sort -rn >"$work/block_colours"
  [ "$(head -n1 "$work/block_colours" | cut -d' ' -f2)" = "$yellow" ]
}
wait_for $limit block_is_yellow || fail "the block in the report's colour is not $yellow: $(head -n3 "$work/block_colours" | tr '\n' ' ')"
[ "$(dominant report 0.1 0.3 0.8 0.6)" = 000000 ] || fail "the report's background is not black"
keys BackSpace 1 Return

wait_for $limit test -e "$work/done" || fail "korv did not end"
[ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "exit status $(cat "$work/status" 2>/dev/null)"
cmp -s "$work/before" "$work/after" || fail "the terminal settings differ after the end"

expected=$(printf 'Piles: ? 3\r\nHow many matches, pile 1 should have?\r\n? \a\a3\r\nHow many matches, pile 2 should have?\r\n? \a\a4\r\nHow many matches, pile 3 should have?\r\n? 5\r\nFrom pile  1  remove  2  matches. ----I'"'"'m winning.....\r\n\r\n\r\nPress 1 to stop? 1\r\nx')
actual=$(cat "$work/texts"; printf x)
[ "$actual" = "$expected" ] || fail "the texts differ: $(od -c "$work/texts" | head -n 20)"

# Nothing written after the last text: the cursor is at the start of the
# row after the echo of the stop answer (a byte of a sequence the terminal
# did not take would have been printed there).
[ "$(cat "$work/position_after")" = '\x1B[2;1R' ] ||
  fail "the cursor after the end is at $(cat "$work/position_after"), not row 2, column 1"
# The cursor style as before, where the terminal tells it.
[ "$(cat "$work/style_after")" = "$(cat "$work/style_before")" ] ||
  fail "the cursor style was $(cat "$work/style_before"), after the end $(cat "$work/style_after")"
# Below the last text, the terminal's own background; and a cursor that does
# not blink stays steady: screenshots over more than a blink period agree.
shot after
[ "$(dominant after 0.1 0.6 0.8 0.35)" = "$default_background" ] ||
  fail "below the last text: $(dominant after 0.1 0.6 0.8 0.35), the terminal's background is $default_background"
if [ "$emulator" != vte ]; then
  reference=$(convert "$work/after.png" -format %# info:)
  end=$((SECONDS + 2))
  while [ $SECONDS -lt $end ]; do
    shot steady
    [ "$(convert "$work/steady.png" -format %# info:)" = "$reference" ] || { fail "the cursor blinks after the end"; break; }
  done
fi

# The Alt key sends what it sent before (xterm's metaSendsEscape is back).
type_alt_x after
[ "$(cat "$work/alt_after")" = "$(cat "$work/alt_before")" ] ||
  fail "Alt-x sent $(cat "$work/alt_before") before korv and $(cat "$work/alt_after") after"

# What xterm keeps in its scrollback (xterm alone prints it: its
# print-everything action, bound to F12 here, sends the saved lines and the
# screen to its printer command): all 23 move lines of 23 piles of 16, two
# more than the text area holds, which scrolled off it between two frames.
scrollback_lines=-
if [ "$emulator" = xterm ]; then
  cat >"$work/scrollback.sh" <<SCRIPT
cd "$work"
touch scrollback_ready
COLORTERM=$colour_setting "$korv"
touch scrollback_done
exec sleep 600
SCRIPT
  xterm -fa "$face" -T "$title-scrollback" -geometry 80x25 -xrm 'XTerm*saveLines: 1000' \
    -xrm "XTerm*printerCommand: cat > $work/printed" -xrm 'XTerm*printAttributes: 0' \
    -xrm 'XTerm*VT100.translations: #override <Key>F12: print-everything()' \
    -e sh "$work/scrollback.sh" >"$work/scrollback.log" 2>&1 &
  pids+=($!)
  if wait_for $limit test -e "$work/scrollback_ready"; then
    scrollback_window=$(xdotool search --name "^$title-scrollback\$" | head -n1)
    xdotool windowfocus "$scrollback_window" 2>/dev/null
    xdotool mousemove --window "$scrollback_window" 10 10 2>/dev/null
    piles=(2 3 Return)
    for _ in $(seq 23); do piles+=(1 6 Return); done
    xdotool key --delay 30 "${piles[@]}" 1 Return
    wait_for $limit test -e "$work/scrollback_done" || fail "korv did not end after the 23 piles"
    xdotool key F12
    printed_all() { [ -s "$work/printed" ] && grep -q 'Press 1 to stop' "$work/printed"; }
    wait_for $limit printed_all || fail "xterm printed nothing of its scrollback"
    scrollback_lines=$(grep -c -- "----I'm winning" "$work/printed")
    [ "$scrollback_lines" = 23 ] || fail "xterm keeps $scrollback_lines move lines, not 23: $(grep -- "----I'm winning" "$work/printed" | head -n 3)"
    for pile in $(seq 23); do
      grep -q -- "^From pile  $pile  remove  16  matches" "$work/printed" || fail "the move line of pile $pile is not in xterm's scrollback"
    done
  else
    fail "the second xterm does not start"
  fi
fi

echo "$emulator $colours: cursor ${overwrite:-?} pixels, in insert mode ${insert:-?}, Alt-x $(cat "$work/alt_before"), style before $(cat "$work/style_before"), move lines in the scrollback $scrollback_lines, $failures failures"
[ $failures -eq 0 ]

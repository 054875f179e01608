#!/usr/bin/env bash
# The desktop player under a virtual X server with a window manager, started again and again
# on one progress folder: the window comes back at the size and place it was closed at,
# maximised and full screen as it was; Escape from full screen returns to the maximised window
# it was entered from; a damaged or foreign window file is ignored with one line; a size or a
# place that no longer fits the screen is left out; --size overrides.
# Usage: window_remembered.sh PLAYER_BINARY ASSET_DIR WINDOW_MANAGER
set -euo pipefail
source "$(dirname "$0")/desktop_test_lib.sh"
desktop_test_start "$@"
file="$work/window"

# The window manager's maximise, as a player gives it: a double click on the title bar.
toggle_maximised() {
  geometry
  xdotool mousemove $((X + WIDTH / 2)) $((Y - 8)) click --repeat 2 --delay 80 1
  sleep 1
}
expect_geometry() {
  geometry
  [ "$X,$Y ${WIDTH}x${HEIGHT}" = "$1" ] || fail "$2: the window is at $X,$Y ${WIDTH}x${HEIGHT}, not $1"
}

# The first start opens at the default size and writes no window file until it closes.
start_player --store "$work/progress"
geometry
default="${WIDTH}x${HEIGHT}"
[ ! -e "$file" ] || fail "a window file was written before the player closed"
xdotool windowsize --sync "$window" 900 600
xdotool windowmove --sync "$window" 100 50
sleep 0.5
geometry
normal="$X,$Y 900x600"
expect_geometry "$normal" "resized and moved"
toggle_maximised
geometry
maximised="$X,$Y ${WIDTH}x${HEIGHT}"
[ "$WIDTH" = 1366 ] && [ "$HEIGHT" -gt 700 ] || fail "the window did not maximise ($maximised)"
# Full screen from the maximised window, and Escape back to it.
xdotool key --window "$window" F11
sleep 1
expect_geometry "0,0 1366x768" "F11"
xdotool key --window "$window" Escape
sleep 1
expect_geometry "$maximised" "Escape from full screen entered from a maximised window"
stop_player
grep -qx "size 900 600" "$file" && grep -qx "maximized 1" "$file" &&
  grep -qx "fullscreen 0" "$file" || { cat "$file"; fail "the window file does not say 900x600 maximised"; }
! grep -q "window file" "$work/out.log" || fail "the first start said something of the window file"

# Started again: maximised; un-maximising returns to the saved size and place.
start_player --store "$work/progress"
expect_geometry "$maximised" "restarted after closing maximised"
toggle_maximised
expect_geometry "$normal" "un-maximised after the restart"
# Closed in full screen entered from that normal window.
xdotool key --window "$window" F11
sleep 1
stop_player
grep -qx "fullscreen 1" "$file" && grep -qx "maximized 0" "$file" || { cat "$file"; fail "the window file does not say full screen"; }

# Started again: full screen; Escape returns to the saved size and place.
start_player --store "$work/progress"
expect_geometry "0,0 1366x768" "restarted after closing in full screen"
xdotool key --window "$window" Escape
sleep 1
expect_geometry "$normal" "Escape after a restart in full screen"
toggle_maximised
xdotool key --window "$window" F11
sleep 1
stop_player

# Full screen over a maximised window, started again: Escape returns to the maximised window.
start_player --store "$work/progress"
expect_geometry "0,0 1366x768" "restarted in full screen over a maximised window"
xdotool key --window "$window" Escape
sleep 1
expect_geometry "$maximised" "Escape after a restart in full screen over a maximised window"
stop_player

# --size overrides what was saved.
start_player --store "$work/progress" --size 800x600
geometry
[ "${WIDTH}x${HEIGHT}" = 800x600 ] || fail "--size 800x600 gave ${WIDTH}x${HEIGHT}"
stop_player

# A damaged file: one line, and the window opens at the default size.
printf 'hidden-objects window 1\nsize 900 6x0\nmaximized 1\nfullscreen 0\n' >"$file"
start_player --store "$work/progress"
geometry
[ "${WIDTH}x${HEIGHT}" = "$default" ] || fail "with a damaged window file the window is ${WIDTH}x${HEIGHT}"
[ "$(grep -c "ignoring the window file" "$work/out.log")" = 1 ] ||
  fail "a damaged window file was not said in one line"
stop_player
# A foreign file (the progress itself) is ignored the same way.
cp "$work/progress" "$file"
start_player --store "$work/progress"
[ "$(grep -c "ignoring the window file.*not a window file" "$work/out.log")" = 1 ] ||
  fail "a foreign window file was not said in one line"
stop_player
# Saved on a larger screen: a size that does not fit is left out, a place off the screen too
# (the saved size is then centred).
printf 'hidden-objects window 1\nsize 1600 900\nposition 100 100\nmaximized 0\nfullscreen 0\n' >"$file"
start_player --store "$work/progress"
geometry
[ "${WIDTH}x${HEIGHT}" = "$default" ] || fail "a saved size larger than the screen gave ${WIDTH}x${HEIGHT}"
stop_player
printf 'hidden-objects window 1\nsize 800 600\nposition 3000 100\nmaximized 0\nfullscreen 0\n' >"$file"
start_player --store "$work/progress"
geometry
[ "${WIDTH}x${HEIGHT}" = 800x600 ] && [ $((X + WIDTH / 2 - 683)) -ge -5 ] &&
  [ $((X + WIDTH / 2 - 683)) -le 5 ] || fail "a saved place off the screen gave $X,$Y ${WIDTH}x${HEIGHT}"
stop_player
echo "the window came back at $normal, maximised ($maximised) and full screen as it was closed; Escape from full screen returned to the maximised window; --size overrode it; a damaged and a foreign window file were ignored with one line; a size or place that no longer fits was left out"

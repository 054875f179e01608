#!/usr/bin/env bash
# Starts the desktop player under a virtual X server with a window manager, on a 1366 x 768
# screen, as a player on a small laptop would, and checks that its window fits the screen
# with its decorations, says which renderer it chose, takes a tap, shows the frame fitted
# with black bars when resized, goes full screen with F11 and back with Escape, and that
# closing it exits cleanly after saving progress; that a second copy on the same progress
# file stops at once with one line and status 1, that a progress path naming a folder stops
# the player with status 2 and leaves the folder alone, and that progress that cannot be
# saved is said on stderr and ends the player with status 3, and that a player with no folder
# for its progress stops with status 2.
# Usage: window_appears.sh PLAYER_BINARY ASSET_DIR WINDOW_MANAGER
set -euo pipefail
source "$(dirname "$0")/desktop_test_lib.sh"
desktop_test_start "$@"
start_player --store "$work/progress"

# A second copy on the same progress would save over the first one's: it must stop.
SDL_AUDIODRIVER=dummy timeout 20 "$player" play --assets "$assets" --store "$work/progress" \
  >"$work/second.log" 2>&1
second=$?
if [ "$second" != 1 ] || ! grep -q "the game is already running" "$work/second.log" ||
  [ "$(wc -l <"$work/second.log")" != 1 ]; then
  cat "$work/second.log"
  fail "a second copy exited with status $second"
fi
mkdir -p "$work/folder/inside"
SDL_AUDIODRIVER=dummy timeout 20 "$player" play --assets "$assets" --store "$work/folder" \
  >"$work/folder.log" 2>&1
folder=$?
if [ "$folder" != 2 ] || [ ! -d "$work/folder/inside" ] || [ -e "$work/folder.damaged" ]; then
  cat "$work/folder.log"
  fail "a folder as the progress file gave status $folder"
fi
# A lock file that cannot be taken (here a folder) stops the player as a held lock does.
mkdir -p "$work/locked.lock/inside"
SDL_AUDIODRIVER=dummy timeout 20 "$player" play --assets "$assets" --store "$work/locked" \
  >"$work/locked.log" 2>&1
locked=$?
if [ "$locked" != 1 ] || ! grep -q "cannot be locked" "$work/locked.log" ||
  [ "$(wc -l <"$work/locked.log")" != 1 ] || [ -e "$work/locked" ]; then
  cat "$work/locked.log"
  fail "a lock file that cannot be taken gave status $locked"
fi
# Progress that cannot be saved (its folder is missing): said on stderr, status 3.
SDL_AUDIODRIVER=dummy timeout 20 "$player" play --assets "$assets" --frames 30 \
  --store "$work/missing/progress" >"$work/unsaved.log" 2>&1
unsaved=$?
if [ "$unsaved" != 3 ] || ! grep -q "could not save progress" "$work/unsaved.log"; then
  cat "$work/unsaved.log"
  fail "progress in a missing folder gave status $unsaved"
fi
# No folder to keep progress in (no HOME, no XDG_DATA_HOME, no --store): one line, status 2.
env -u HOME -u XDG_DATA_HOME SDL_AUDIODRIVER=dummy timeout 20 "$player" play --assets "$assets" \
  --frames 30 >"$work/homeless.log" 2>&1
homeless=$?
if [ "$homeless" != 2 ] || ! grep -q "no folder to keep progress in" "$work/homeless.log"; then
  cat "$work/homeless.log"
  fail "a player with no folder for its progress gave status $homeless"
fi
sleep 1

# The colour of one screen pixel as "r,g,b".
pixel() {
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "1x1+$1+$2" -depth 8 txt:- | tail -n1 |
    sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'
}
black() { [ "$(pixel "$1" "$2")" = "0,0,0" ]; }

grep -q '^renderer: software (' "$work/out.log" || fail "no line naming the software renderer"

# Fits the screen with its decorations, in the design's shape, as large as that allows.
geometry
[ $((Y + HEIGHT)) -le 768 ] || fail "window ${WIDTH}x${HEIGHT} at y $Y runs off the screen"
[ $((WIDTH * 3 - HEIGHT * 4)) -ge -4 ] && [ $((WIDTH * 3 - HEIGHT * 4)) -le 4 ] ||
  fail "window ${WIDTH}x${HEIGHT} is not 4:3"
[ "$HEIGHT" -ge 700 ] || fail "window ${WIDTH}x${HEIGHT} is smaller than it needs to be"
launch="${WIDTH}x${HEIGHT}"

# A tap on the title's sound switch (design point 74, 74 from the bottom left) turns its
# picture to the switched-off one.
sx=$((74 * WIDTH / 1024)); sy=$((HEIGHT - 74 * HEIGHT / 768))
before="$(pixel $((X + sx)) $((Y + sy)))"
xdotool mousemove --window "$window" "$sx" "$sy" click 1
sleep 0.5
[ "$(pixel $((X + sx)) $((Y + sy)))" != "$before" ] || fail "the tap on the sound switch changed nothing"

# Resized wider than 4:3: bars left and right, the frame between them.
xdotool windowsize --sync "$window" 1200 450
sleep 0.5
geometry
[ "$WIDTH" = 1200 ] && [ "$HEIGHT" = 450 ] || fail "the window did not resize (${WIDTH}x${HEIGHT})"
bar=$(((1200 - 600) / 2))
black $((X + bar - 5)) $((Y + 225)) || fail "no black bar left of the frame when resized"
black $((X + 1200 - bar + 5)) $((Y + 225)) || fail "no black bar right of the frame when resized"
! black $((X + 600)) $((Y + 225)) || fail "the frame is not drawn in the middle when resized"

# Full screen at the screen's own size, frame centred between bars; Escape comes back.
xdotool key --window "$window" F11
sleep 1
geometry
[ "${WIDTH}x${HEIGHT}" = 1366x768 ] || fail "F11 gave ${WIDTH}x${HEIGHT}, not full screen"
black 100 384 || fail "no black bar left of the frame in full screen"
! black 683 384 || fail "the frame is not drawn in full screen"
xdotool key --window "$window" Escape
sleep 1
geometry
[ "${WIDTH}x${HEIGHT}" = 1200x450 ] || fail "Escape left a ${WIDTH}x${HEIGHT} window"

# A close request: SDL turns SIGTERM into the same quit event as the window's close button.
stop_player
[ -s "$work/progress" ] || fail "no progress file was written on exit"
echo "window appeared at $launch on a 1366x768 screen, refused a second copy, a folder and no folder for progress, said it could not save, took a tap, resized with bars, went full screen and back, and closed cleanly"

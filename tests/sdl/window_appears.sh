#!/usr/bin/env bash
# Starts the desktop player under a virtual X server and checks that its window appears,
# takes a tap, and that closing it exits cleanly after saving progress; that a second copy
# on the same progress file stops at once with one line and status 1, and that a progress
# path naming a folder stops the player with status 2 and leaves the folder alone.
# Usage: window_appears.sh PLAYER_BINARY ASSET_DIR
set -euo pipefail
player="$1"
assets="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/inside.sh" <<'INNER'
set -u
player="$1"; assets="$2"; work="$3"
SDL_AUDIODRIVER=dummy "$player" play --assets "$assets" --store "$work/progress" >"$work/out.log" 2>&1 &
pid=$!
window=""
for _ in $(seq 1 100); do
  window="$(xdotool search --name "Hidden Objects" 2>/dev/null | head -n1 || true)"
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "FAIL: no window titled 'Hidden Objects' appeared"
  cat "$work/out.log"
  kill "$pid" 2>/dev/null
  exit 1
fi
read -r width height < <(xdotool getwindowgeometry "$window" | awk '/Geometry/ { split($2, s, "x"); print s[1], s[2] }')
if [ "$width" != 1024 ] || [ "$height" != 768 ]; then
  echo "FAIL: window is ${width}x${height}, expected 1024x768"
  kill "$pid"
  exit 1
fi
# A second copy on the same progress would save over the first one's: it must stop.
SDL_AUDIODRIVER=dummy timeout 20 "$player" play --assets "$assets" --store "$work/progress" \
  >"$work/second.log" 2>&1
second=$?
if [ "$second" != 1 ] || ! grep -q "the game is already running" "$work/second.log" ||
  [ "$(wc -l <"$work/second.log")" != 1 ]; then
  echo "FAIL: a second copy exited with status $second, saying:"
  cat "$work/second.log"
  kill "$pid"
  exit 1
fi
mkdir -p "$work/folder/inside"
SDL_AUDIODRIVER=dummy timeout 20 "$player" play --assets "$assets" --store "$work/folder" \
  >"$work/folder.log" 2>&1
folder=$?
if [ "$folder" != 2 ] || [ ! -d "$work/folder/inside" ] || [ -e "$work/folder.damaged" ]; then
  echo "FAIL: a folder as the progress file gave status $folder, saying:"
  cat "$work/folder.log"
  kill "$pid"
  exit 1
fi
sleep 1
# A tap on the title's sound switch, then a close request: SDL turns SIGTERM into the same
# quit event as the window's close button (there is no window manager to ask).
xdotool mousemove --window "$window" 74 694 click 1
sleep 0.5
kill -TERM "$pid"
for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  echo "FAIL: the player did not exit after its window was closed"
  kill -9 "$pid"
  exit 1
fi
wait "$pid"
status=$?
if [ "$status" != 0 ]; then
  echo "FAIL: the player exited with status $status"
  cat "$work/out.log"
  exit 1
fi
if [ ! -s "$work/progress" ]; then
  echo "FAIL: no progress file was written on exit"
  exit 1
fi
echo "window appeared (${width}x${height}), refused a second copy and a folder, took a tap and closed cleanly"
INNER

xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/inside.sh" "$player" "$assets" "$work"

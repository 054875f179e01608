# What the desktop player's window tests share: the virtual X server with a window manager
# they run in, starting and stopping the player, finding its window, reading its geometry and
# the screen's pixels. A test sources this file and calls `desktop_test_start "$@"` first; the
# rest of the test then runs inside the X server.

# Run from the test's command line (PLAYER_BINARY ASSET_DIR WINDOW_MANAGER), it makes a work
# folder, runs the test again under a 1366 x 768 virtual X server, removes the folder and
# exits with the test's status. Inside the X server it sets `player`, `assets` and `work`,
# starts the window manager, and stops the manager, the player and every process given to
# `stop_on_exit` when the test exits. The checks run without `set -e`: each says what failed.
desktop_test_start() {
  local test_script="${BASH_SOURCE[1]}"
  if [ $# != 3 ]; then
    echo "usage: $test_script PLAYER_BINARY ASSET_DIR WINDOW_MANAGER" >&2
    exit 2
  fi
  player="$1"
  assets="$2"
  local manager="$3"
  if [ -z "${HO_DESKTOP_TEST_WORK:-}" ]; then
    set -euo pipefail
    local status=0
    work="$(mktemp -d)"
    HO_DESKTOP_TEST_WORK="$work" xvfb-run -a -s "-screen 0 1366x768x24" \
      bash "$test_script" "$@" || status=$?
    rm -rf "$work"
    exit "$status"
  fi
  set +e +o pipefail -u
  work="$HO_DESKTOP_TEST_WORK"
  stopped_on_exit=()
  trap stop_helpers EXIT
  "$manager" >"$work/wm.log" 2>&1 &
  stop_on_exit $!
  sleep 0.5
}

# Stops the process PID when the test exits.
stop_on_exit() { stopped_on_exit+=("$1"); }

stop_helpers() {
  local helper
  for helper in "${pid:-}" "${stopped_on_exit[@]}"; do
    [ -n "$helper" ] && kill "$helper" 2>/dev/null
  done
}

# Starts the player in the background with the given extra arguments (its output goes to
# $work/out.log) and waits for its window: sets `pid` and `window`.
start_player() {
  SDL_AUDIODRIVER=dummy "$player" play --assets "$assets" "$@" >"$work/out.log" 2>&1 &
  pid=$!
  window=""
  for _ in $(seq 1 100); do
    window="$(xdotool search --name "Hidden Objects" 2>/dev/null | head -n1 || true)"
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window titled 'Hidden Objects' appeared"
  # The window manager places and decorates it, and the game draws its first frames.
  sleep 1
}

fail() {
  echo "FAIL: $*"
  [ -f "$work/out.log" ] && cat "$work/out.log"
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}

# Asks the player to close (SDL turns SIGTERM into a quit) and checks that it exits with 0.
stop_player() {
  kill -TERM "$pid"
  for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid"
    fail "the player did not exit when asked to close"
  fi
  local status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" = 0 ] || fail "the player exited with status $status"
}

# The window's inside on the screen: X, Y, WIDTH, HEIGHT (without the decorations).
geometry() {
  local info
  info="$(xwininfo -id "$window")"
  X=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  WIDTH=$(awk '/Width:/ {print $2}' <<<"$info")
  HEIGHT=$(awk '/Height:/ {print $2}' <<<"$info")
}

# A checksum of a part of the window's inside: window X, Y, WIDTH, HEIGHT (call geometry first).
window_part() {
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "$3x$4+$((X + $1))+$((Y + $2))" -depth 8 rgb:- | md5sum
}

# A design point (1024 x 768, origin bottom left) in the window's inside, as DX DY, for a
# frame that fills the window (the window has the frame's shape).
design_x() { echo $(($1 * WIDTH / 1024)); }
design_y() { echo $((HEIGHT - $1 * HEIGHT / 768)); }

# A click at a design point of the frame.
click_design() {
  xdotool mousemove --window "$window" "$(design_x "$1")" "$(design_y "$2")" click 1
}

# From the title to level 1: the play button, then the first card (each screen fades in).
enter_level_one() {
  sleep 1.5
  click_design 760 309
  sleep 1.6
  click_design 280 320
  sleep 1.6
}

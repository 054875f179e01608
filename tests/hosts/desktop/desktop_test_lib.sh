# What the desktop player's window tests share, sourced inside the virtual X server: starting
# and stopping the player, finding its window, reading its geometry and the screen's pixels.
# The caller sets `player`, `assets` and `work`.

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

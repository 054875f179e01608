#!/usr/bin/env bash
# The desktop player under a virtual X server with a window manager, in level 1: another
# window taking the focus stops the level's clock after a moment and giving the focus back
# starts it again (unless --keep-running); P, Space and Escape press the pause button (pause,
# and resume from the overlay) as a tap on it would, and do nothing on the level select screen.
# Usage: window_focus_keys.sh PLAYER_BINARY ASSET_DIR WINDOW_MANAGER
set -euo pipefail
source "$(dirname "$0")/desktop_test_lib.sh"
desktop_test_start "$@"

# The level's clock ("01:59" and on) at the bottom right, and the middle of the pause panel.
clock() { window_part "$(design_x 690)" "$(design_y 58)" "$(design_x 110)" $((46 * HEIGHT / 768)); }
panel() { window_part "$(design_x 440)" "$(design_y 380)" "$(design_x 144)" $((90 * HEIGHT / 768)); }
# Whether the clock moves over 2.5 s (longer than a tick).
clock_runs() {
  local before
  before="$(clock)"
  sleep 2.5
  [ "$(clock)" != "$before" ]
}
# Another window, away from the clock, that can take the focus.
xmessage -geometry +0+0 "another window" >/dev/null 2>&1 &
stop_on_exit $!
elsewhere=""
for _ in $(seq 1 50); do
  elsewhere="$(xdotool search --name "^xmessage$" 2>/dev/null | head -n1 || true)"
  [ -n "$elsewhere" ] && break
  sleep 0.1
done
[ -n "$elsewhere" ] || fail "the other window did not appear"

start_player --store "$work/progress"
xdotool windowactivate --sync "$window"
geometry

# On the level select screen the keys press nothing: the cards and buttons stay as they are
# (the particles above them move on).
cards() { window_part 0 $((HEIGHT / 2)) "$WIDTH" $((HEIGHT / 2)); }
sleep 1.5
click_design 760 309
sleep 1.6
before="$(cards)"
xdotool key --window "$window" p space Escape
sleep 1.6
[ "$(cards)" = "$before" ] || fail "P, Space or Escape changed the level select screen"
click_design 280 320
sleep 1.6
clock_runs || fail "the level's clock does not run"

# Looking away: after half a second the game is in the background and the clock stands.
xdotool windowactivate --sync "$elsewhere"
sleep 1
! clock_runs || fail "the clock ran on while another window had the focus"
xdotool windowactivate --sync "$window"
sleep 0.5
clock_runs || fail "the clock did not run again when the focus came back"

# P pauses: the overlay's panel appears and the clock stands; Space resumes.
playing="$(panel)"
xdotool key --window "$window" p
sleep 0.5
[ "$(panel)" != "$playing" ] || fail "P did not open the pause overlay"
! clock_runs || fail "the clock ran on after P"
xdotool key --window "$window" space
sleep 0.5
[ "$(panel)" = "$playing" ] || fail "Space did not close the pause overlay"
clock_runs || fail "the clock did not run again after Space"
# Escape, in a window, does the same both ways.
xdotool key --window "$window" Escape
sleep 0.5
[ "$(panel)" != "$playing" ] || fail "Escape did not open the pause overlay"
xdotool key --window "$window" Escape
sleep 0.5
[ "$(panel)" = "$playing" ] || fail "Escape did not close the pause overlay"
# Space pauses as well; the P that follows resumes.
xdotool key --window "$window" space
sleep 0.5
[ "$(panel)" != "$playing" ] || fail "Space did not open the pause overlay"
xdotool key --window "$window" p
sleep 0.5
[ "$(panel)" = "$playing" ] || fail "P did not close the pause overlay"
stop_player

# With --keep-running the clock runs on while another window has the focus.
start_player --store "$work/progress" --keep-running
geometry
xdotool windowactivate --sync "$window"
enter_level_one
xdotool windowactivate --sync "$elsewhere"
sleep 1
clock_runs || fail "with --keep-running the clock stopped when another window had the focus"
stop_player
echo "the clock stopped while another window had the focus and ran again when it came back, ran on with --keep-running; P, Space and Escape paused and resumed level 1 and did nothing on the level select screen"

#!/usr/bin/env bash
# Plants one include at a time in a fixture tree laid out like the repository and checks the
# layer check's verdict: refused ones fail the check and name the file and line; allowed
# ones pass. Usage: planted_includes.sh CHECK_LAYERS
set -euo pipefail
check="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT

for header in engine/node.h engine/headless/headless_backend.h engine/sdl/sdl_backend.h \
  screens/progress.h screens/level/level_scene.h app/game_app.h hosts/replay/replay_host.h \
  web/game_state.h tests/support/test_world.h; do
  mkdir -p "$tree/$(dirname "$header")"
  printf '#pragma once\n' >"$tree/$header"
done

# verdict | file | the planted line
cases=(
  'refused|engine/node.cpp|#include "screens/progress.h"'
  'refused|engine/node.cpp|#include "../screens/progress.h"'
  'refused|engine/node.cpp|  #  include "app/game_app.h"'
  'refused|engine/node.cpp|#include "hosts/replay/replay_host.h"'
  'refused|engine/node.cpp|#include "web/game_state.h"'
  'refused|engine/node.cpp|#include "engine/headless/headless_backend.h"'
  'refused|engine/node.h|#include "headless/headless_backend.h"'
  'refused|engine/node.cpp|#include <SDL.h>'
  'refused|engine/node.cpp|#include <SDL2/SDL_mixer.h>'
  'refused|engine/node.cpp|#include <emscripten/emscripten.h>'
  'refused|screens/title/hello_world.cpp|#include "app/game_app.h"'
  'refused|screens/level/level_scene.cpp|#include "../../hosts/replay/replay_host.h"'
  'refused|screens/progress.cpp|#include "engine/sdl/sdl_backend.h"'
  'refused|screens/progress.cpp|#include <SDL_image.h>'
  'refused|screens/progress.cpp|#include "tests/support/test_world.h"'
  'refused|app/game_app.cpp|#include "hosts/replay/replay_host.h"'
  'refused|app/game_app.cpp|#include "web/game_state.h"'
  'refused|engine/headless/headless_backend.cpp|#include "screens/progress.h"'
  'refused|engine/sdl/sdl_backend.cpp|#include "app/game_app.h"'
  'refused|engine/sdl/sdl_backend.cpp|#include "engine/headless/headless_backend.h"'
  'allowed|engine/node.cpp|#include "engine/node.h"'
  'allowed|engine/node.cpp|#include <unistd.h>'
  'allowed|engine/node.cpp|// #include "screens/progress.h"'
  'allowed|screens/progress.cpp|#include "screens/level/level_scene.h"'
  'allowed|screens/level/level_scene.cpp|#include "../progress.h"'
  'allowed|screens/progress.cpp|#include "engine/node.h"'
  'allowed|app/game_app.cpp|#include "screens/progress.h"'
  'allowed|app/game_app.cpp|#include <jni.h>'
  'allowed|engine/sdl/sdl_backend.cpp|#include <SDL.h>'
  'allowed|engine/sdl/sdl_backend.cpp|#include "engine/sdl/sdl_backend.h"'
  'allowed|engine/headless/headless_backend.cpp|#include "engine/node.h"'
  'allowed|hosts/main.cpp|#include "engine/headless/headless_backend.h"'
  'allowed|web/web_main.cpp|#include "hosts/replay/replay_host.h"'
)

failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r expected file planted <<<"$entry"
  mkdir -p "$tree/$(dirname "$file")"
  kept=""
  [ -e "$tree/$file" ] && kept="$(cat "$tree/$file")"
  # The planted line goes below a harmless one, so the reported line number is checked too.
  printf '#include <string>\n%s\n' "$planted" >"$tree/$file"
  set +e
  output="$("$check" "$tree" 2>&1)"
  status=$?
  set -e
  if [ -n "$kept" ]; then printf '%s\n' "$kept" >"$tree/$file"; else rm "$tree/$file"; fi
  if [ "$expected" = refused ]; then
    if [ "$status" -ne 1 ] || [[ "$output" != *"$file:2: "* ]]; then
      echo "FAIL: '$planted' in $file should be refused at $file:2 (status $status): $output"
      failures=$((failures + 1))
    fi
  elif [ "$status" -ne 0 ]; then
    echo "FAIL: '$planted' in $file should be allowed (status $status): $output"
    failures=$((failures + 1))
  fi
done

# With nothing planted, the fixture tree passes.
"$check" "$tree" >/dev/null || { echo "FAIL: the bare fixture tree is refused"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] && echo "layer check: ${#cases[@]} planted includes judged as expected"
exit $((failures > 0))

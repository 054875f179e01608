#!/usr/bin/env bash
# Plants one test source at a time in a fixture project laid out as tests/ is (a folder per
# test binary, its sources globbed, a test script that sources a helper) and configures it:
# a source the build would pass over fails the configure step and is named; one that a read
# folder leaves out of this configuration is named in a warning and the configure step passes.
# A source planted after a good configure fails the next build.
# Usage: planted_sources.sh TEST_SOURCES_CMAKE CMAKE
set -euo pipefail
check="$(realpath "$1")"
cmake="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The fixture: tests/a built whole, its script named by its CMakeLists.txt and the script's
# helper named by the script; tests/optional built only when FIXTURE_OPTIONAL is on.
fixture="$work/fixture"
mkdir -p "$fixture/tests/a" "$fixture/tests/optional" "$fixture/tests/support"
cat >"$fixture/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(fixture NONE)
include($check)
enable_testing()
add_subdirectory(tests)
CMAKE
cat >"$fixture/tests/CMakeLists.txt" <<'CMAKE'
add_custom_target(support SOURCES support/helper.cpp)
add_subdirectory(a)
add_subdirectory(optional)
ho_check_test_sources(${CMAKE_CURRENT_SOURCE_DIR})
CMAKE
cat >"$fixture/tests/a/CMakeLists.txt" <<'CMAKE'
file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
add_custom_target(a_tests SOURCES ${sources})
add_test(NAME a_script COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/run_a.sh)
CMAKE
cat >"$fixture/tests/optional/CMakeLists.txt" <<'CMAKE'
if(FIXTURE_OPTIONAL)
  add_custom_target(optional_tests SOURCES optional_test.cpp)
endif()
CMAKE
printf 'source "$(dirname "$0")/a_lib.sh"\n' >"$fixture/tests/a/run_a.sh"
for file in a/a_lib.sh a/one_test.cpp a/a_world.cpp optional/optional_test.cpp support/helper.cpp; do
  printf '// %s\n' "$file" >>"$fixture/tests/$file"
done

# verdict | planted file (under tests/) | a second file planted beside it
cases=(
  'refused|b/two_test.cpp|'
  'refused|b/b_world.cpp|'
  'refused|a/deeper/three_test.cpp|a/deeper/CMakeLists.txt'
  'refused|a/stray.sh|'
  'refused|a/run.sh|'
  'refused|a/lib.sh|'
  'refused|c/Probe.java|'
  'refused|c/run_probe.cmake|'
  'allowed|a/four_test.cpp|'
)

failures=0
# Configures a fresh copy of the fixture with the given options: sets `status` and `output`.
configure() {
  rm -rf "$work/build"
  set +e
  output="$("$cmake" -S "$work/tree" -B "$work/build" "$@" 2>&1)"
  status=$?
  set -e
}
fresh_tree() {
  rm -rf "$work/tree"
  cp -a "$fixture" "$work/tree"
}

for entry in "${cases[@]}"; do
  IFS='|' read -r expected file beside <<<"$entry"
  fresh_tree
  for planted in "$file" $beside; do
    mkdir -p "$work/tree/tests/$(dirname "$planted")"
    printf '# planted\n' >"$work/tree/tests/$planted"
  done
  configure -DFIXTURE_OPTIONAL=ON
  if [ "$expected" = refused ]; then
    if [ "$status" = 0 ] || [[ "$output" != *"no target builds and no test runs"* ]] ||
      [[ "$output" != *"tests/$file"* ]]; then
      echo "FAIL: tests/$file should be refused by name (status $status): $output"
      failures=$((failures + 1))
    fi
  elif [ "$status" != 0 ] || [[ "$output" == *"tests/$file"* ]]; then
    echo "FAIL: tests/$file should be built without a word (status $status): $output"
    failures=$((failures + 1))
  fi
done

# The bare fixture passes without a word; with the optional folder off, its test is named in
# a warning and the configure step still passes.
fresh_tree
configure -DFIXTURE_OPTIONAL=ON
if [ "$status" != 0 ] || [[ "$output" == *"Test sources"* ]]; then
  echo "FAIL: the bare fixture is not passed silently (status $status): $output"
  failures=$((failures + 1))
fi
configure -DFIXTURE_OPTIONAL=OFF
if [ "$status" != 0 ] || [[ "$output" != *"not built in this configuration"* ]] ||
  [[ "$output" != *"tests/optional/optional_test.cpp"* ]]; then
  echo "FAIL: a test its folder leaves out is not named in a warning (status $status): $output"
  failures=$((failures + 1))
fi

# Planted after a good configure: the next build configures again and fails.
configure -DFIXTURE_OPTIONAL=ON
mkdir -p "$work/tree/tests/late"
printf '// planted\n' >"$work/tree/tests/late/late_test.cpp"
set +e
output="$("$cmake" --build "$work/build" 2>&1)"
status=$?
set -e
if [ "$status" = 0 ] || [[ "$output" != *"tests/late/late_test.cpp"* ]]; then
  echo "FAIL: a test source planted after the configure step does not fail the build (status $status): $output"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "test source check: ${#cases[@]} planted sources judged as expected"

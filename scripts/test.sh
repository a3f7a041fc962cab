#!/usr/bin/env bash
# Set-up, build and every test: the plain build (the X11 tests on an X
# server that CTest starts for them), the build under AddressSanitizer and
# UndefinedBehaviorSanitizer, the trading plug-in's tests (its pool's threads)
# under ThreadSanitizer, and a short run of each fuzz target.
# The run ends with where its screenshots are, then CTest's own summary of
# each build, so the closing lines stay CTest's.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc)
mkdir -p build
stamp=build/.test-run
touch "$stamp"
shots=build/screenshots
summaries=()
fuzz_note=""

# The pictures the plain build's tests wrote in this run, gathered in one
# folder under the paths they were written to.
gather_screenshots() {
  rm -rf "$shots"
  mkdir -p "$shots"
  [ -d build/release ] || return 0
  (cd build/release && find . -name '*.png' -newer "../../$stamp" -exec cp --parents {} "../../$shots/" \;)
}

finish() {
  local status=$?
  gather_screenshots
  echo "== screenshots of this run: $(pwd)/$shots ($(find "$shots" -name '*.png' | wc -l) pictures)"
  [ -z "$fuzz_note" ] || echo "== $fuzz_note"
  for s in "${summaries[@]}"; do
    echo "== ${s%%:*}"
    sed -n '/tests passed, .* tests failed out of/,$p' "${s#*:}"
  done
  exit "$status"
}
trap finish EXIT

# ctest_run <label> <build folder> [ctest arguments...]: its output is kept
# for the closing summary.
ctest_run() {
  local label=$1 dir=$2
  shift 2
  summaries+=("$label:$dir/ctest.log")
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure "$@" 2>&1 | tee "$dir/ctest.log"
}

echo "== layers"
bash scripts/tests/check-layers-test.sh
bash scripts/check-layers.sh

echo "== build and test"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$jobs"
ctest_run "plain build" build/release

echo "== build and test with sanitizers"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEXON_SANITIZE=ON -DVEXON_BENCH=OFF >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest_run "sanitizer build" build/asan

echo "== the plug-in's threads and the layer's locks under ThreadSanitizer"
# Only the plug-in's and the layer's tests and what they link are built here.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEXON_TSAN=ON -DVEXON_BENCH=OFF >/dev/null
cmake --build build/tsan -j "$jobs" --target plugin_tests platform_win_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest_run "thread sanitizer build" build/tsan \
  -R '^(plugin_tests|platform_win_tests)$'

echo "== fuzz"
fuzz_note="fuzz: a target found a fault (above)"
bash scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
fuzz_note="fuzz: no target found a fault"

#!/usr/bin/env bash
# Set-up, build and every test: the plain build, the build under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a short run of each
# fuzz target over its corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc)

echo "== build and test"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$jobs"
ctest --test-dir build/release -j "$jobs" --output-on-failure
xvfb-run -a build/release/platform/platform_display_x11_tests --gtest_brief=1
xvfb-run -a build/release/client/client_controls_x11_tests --gtest_brief=1
xvfb-run -a build/release/client/client_netclient_login_x11_tests --gtest_brief=1

echo "== build and test with sanitizers"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEXON_SANITIZE=ON -DVEXON_BENCH=OFF >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan -j "$jobs" --output-on-failure

echo "== fuzz"
bash scripts/fuzz.sh "${FUZZ_SECONDS:-20}"

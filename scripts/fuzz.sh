#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# over its checked-in corpus. A crash fails the run; its input is left in
# build/fuzz/crashes/ and belongs in the target's corpus once fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXON_FUZZ=ON >/dev/null
cmake --build build/fuzz -j "$(nproc)"

mkdir -p build/fuzz/crashes
status=0
for target in build/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="fuzz/corpus/${name#fuzz_}"
  work="build/fuzz/work/${name#fuzz_}"
  mkdir -p "$work"
  echo "fuzz: $name for ${seconds}s"
  if ! "$target" "$work" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix=build/fuzz/crashes/"$name"- -print_final_stats=0 >"build/fuzz/$name.log" 2>&1; then
    echo "fuzz: $name found a fault:"; tail -n 40 "build/fuzz/$name.log"; status=1
  fi
done
exit $status

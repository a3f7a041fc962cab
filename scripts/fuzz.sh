#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# over its checked-in corpus, as many at once as there are processors
# (FUZZ_JOBS to use fewer), then prints each target's inputs a second. A
# crash fails the run; its input is left in build/fuzz/crashes/ and belongs
# in the target's corpus once fixed.
#   scripts/fuzz.sh [seconds] [target...]   (targets as "fuzz_lzw"; all when none)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
only=("$@")
jobs=${FUZZ_JOBS:-$(nproc)}

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXON_FUZZ=ON >/dev/null
if [ ${#only[@]} -gt 0 ]; then
  cmake --build build/fuzz -j "$jobs" --target "${only[@]}"
else
  cmake --build build/fuzz -j "$jobs"
fi

mkdir -p build/fuzz/crashes
rm -f build/fuzz/*.status
# One target: its result goes to a status file, read once all have ended.
run() {
  local target=$1 name=$2 rc=0
  local corpus="$PWD/fuzz/corpus/${name#fuzz_}" work="$PWD/build/fuzz/work/${name#fuzz_}"
  mkdir -p "$work" "$corpus"
  # A target's dictionary, when it has one: fuzz/<name>.dict.
  local dict=()
  if [ -f "fuzz/${name#fuzz_}.dict" ]; then dict=(-dict="$PWD/fuzz/${name#fuzz_}.dict"); fi
  # Absolute paths: the harnesses that read the terminal's files work in a
  # run tree of their own, its bin folder their current folder.
  "$target" "$work" "$corpus" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$PWD/build/fuzz/crashes/$name-" -print_final_stats=1 >"build/fuzz/$name.log" 2>&1 || rc=$?
  echo "$rc" >"build/fuzz/$name.status"
}

names=()
for target in build/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name=$(basename "$target")
  if [ ${#only[@]} -gt 0 ] && [[ ! " ${only[*]} " == *" $name "* ]]; then continue; fi
  names+=("$name")
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  echo "fuzz: $name for ${seconds}s"
  run "$target" "$name" &
done
wait

status=0
for name in "${names[@]}"; do
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "build/fuzz/$name.log" | tail -n 1)
  echo "fuzz: $name ${rate:-?} inputs a second"
done
for name in "${names[@]}"; do
  if [ "$(cat "build/fuzz/$name.status" 2>/dev/null || echo 1)" != 0 ]; then
    echo "fuzz: $name found a fault:"; tail -n 40 "build/fuzz/$name.log"; status=1
  fi
done
exit $status

#!/usr/bin/env bash
# The terminal against the market-data stand-in, from a fresh clone:
# set-up, build, then scripts/run-demo.sh (the run tree, the stand-in, the
# program). VEXON_DISPLAY=headless|x11 forces the display; RUN_SECONDS=N
# stops everything after N seconds (headless, it logs in by injected input
# and prints "screenshots: <folder>" last).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VEXON_BUILD_DIR:-build/release}

bash scripts/setup.sh
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build" -j "${VEXON_JOBS:-$(nproc)}" --target vexon vexon-mdserver vexon-runtree vexon-outside dbghelp \
  Traxil TradeCOM vexon-broker Orbkernel vxlogger
exec bash scripts/run-demo.sh "$build"

#!/usr/bin/env bash
# The README's run command, headless and short: it must log in by injected
# input, write the screenshots (the quote list changing between two of
# them; then the first instrument's intraday chart, with the cross-hair's
# labels, and K-line chart, opened by Enter and F5), stop what it started,
# exit 0 and print the screenshot folder last. Exit 77 (skipped, not
# passed) while the program vexon is not built.
set -uo pipefail
build=${1:?usage: run_demo_test.sh <build folder>}
source=$(cd "$(dirname "$0")/../../.." && pwd)
if [ ! -x "${VEXON_PROGRAM:-$build/vexon}" ]; then
  echo "run test: waiting for the program vexon (client/main.cpp): not run"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
out=$(XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" VEXON_RUN_DIR="$work/run" \
      VEXON_DISPLAY=headless RUN_SECONDS=${RUN_SECONDS:-30} bash "$source/scripts/run-demo.sh" "$build" 2>&1)
status=$?
echo "$out"
fail() { echo "run test: $*"; for f in vexon.log mdserver.log outside.log; do [ -f "$work/run/$f" ] && { echo "--- $f"; tail -n 30 "$work/run/$f"; }; done; exit 1; }
[ "$status" -eq 0 ] || fail "exit status $status"
last=$(printf '%s\n' "$out" | tail -n 1)
[ "$last" = "screenshots: $work/run/screenshots" ] || fail "last line is '$last'"
for shot in login main quotes intraday kline kline-later; do
  head -c 8 "$work/run/screenshots/$shot.png" | od -An -tx1 | grep -q '89 50 4e 47' || fail "no $shot.png"
done
grep -q '^real-time login: demo$' "$work/run/mdserver.log" || fail "the terminal did not log in"
# The default page's quote list follows the live quotes: its first rows
# (below the header, left part of the screen) changed between the shots.
python3 "$source/tools/runtree/tests/png_region_differs.py" "$work/run/screenshots/main.png" \
  "$work/run/screenshots/quotes.png" 0 95 1030 150 || fail "the quote list's rows did not change between the screenshots"
# The intraday chart's cross-hair with its labels (blue boxes): the price at
# the right axis, the time under the time axis.
for box in "1600 80 1700 1000" "30 1000 1690 1060"; do
  # shellcheck disable=SC2086
  python3 "$source/tools/runtree/tests/png_has_colour.py" "$work/run/screenshots/intraday.png" 0 97 255 $box 20 ||
    fail "the intraday chart shows no cursor label in $box"
done
# The K-line chart took its bars from the stand-in's history replies: the
# day bars of the first instrument, 48 bytes each, in its cached file.
bars="$work/run/data/sh/day/600000.da2"
[ -s "$bars" ] && [ $(( $(stat -c %s "$bars") % 48 )) -eq 0 ] || fail "the K-line chart's bars were not loaded"
# The chart follows the live quotes: its title line's latest quote and its
# chart area (left of the information panel) changed between the two shots.
python3 "$source/tools/runtree/tests/png_region_differs.py" "$work/run/screenshots/kline.png" \
  "$work/run/screenshots/kline-later.png" 30 80 1690 1040 || fail "the K-line chart did not move with the quotes"
# Everything it started has ended.
sleep 1
for p in /proc/[0-9]*; do
  case "$(readlink "$p/cwd" 2>/dev/null)" in "$work/run"*) fail "process ${p#/proc/} of the run is left" ;; esac
done
echo "run test: logged in, the screenshots written, the quotes moving, the charts opened"

#!/bin/sh
# Runs one test program on an X server of its own, started for it and
# stopped after it. Xvfb picks a free display itself (-displayfd), so test
# programs that CTest starts at the same moment never race for a number.
# A test program that skips here has found no usable server: that fails
# (VEXON_TEST_NO_SKIP, read by the test main).
set -u
xvfb=$1
shift
dir=$(mktemp -d)
"$xvfb" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/server.log" &
server=$!
stop() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -rf "$dir"
}
tries=0
while [ ! -s "$dir/display" ]; do
  if ! kill -0 "$server" 2>/dev/null || [ "$tries" -ge 200 ]; then
    echo "Xvfb did not start:" >&2
    cat "$dir/server.log" >&2
    stop
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.05
done
DISPLAY=:$(head -n 1 "$dir/display") VEXON_TEST_NO_SKIP=1 "$@"
status=$?
stop
exit "$status"

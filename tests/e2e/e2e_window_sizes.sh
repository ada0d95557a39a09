#!/usr/bin/env bash
# The window opened on grids of other sizes (a file on the command line),
# never resized by hand: Toggle Grid Size brings it to the designed window,
# 468 by 379 at 12 by 10, then 531 by 379 at 15 by 8.
source "$(dirname "$0")/lib.sh"
client_size() { xwininfo -id "$WIN" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }
expect_size() {   # WANTED WHAT
  local i
  for i in $(seq 1 30); do [ "$(client_size)" = "$1" ] && return 0; sleep 0.1; done
  fail "$2: the window is $(client_size), not $1"
}
for size in 1x1 1x100 100x1 100x100; do
  python3 - "$size" <<'PY'
import sys
c, r = map(int, sys.argv[1].split("x"))
open("grid.tvl", "w", newline="").write(sys.argv[1] + "\r\n" + "(Y)\r\n" * (c * r))
PY
  export XDG_STATE_HOME="$WORK/.state-$size"   # no grid kept by the run before
  start_app -- grid.tvl
  sleep 0.5
  button toggle
  expect_size 468x$((379 + TOP)) "from $size to 12 by 10"
  button toggle
  expect_size 531x$((379 + TOP)) "then to 15 by 8"
  kill "$APP_PID"; wait "$APP_PID" 2>/dev/null || true
done
echo "e2e_window_sizes: passed"

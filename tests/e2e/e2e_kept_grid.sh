#!/usr/bin/env bash
# Nothing lost by a crash: a painted grid is kept in the state folder within
# seconds, the program killed outright starts again with a fresh grid, and
# "Restore unsaved grid" in the grid's menu brings the painting back as one
# undo step; checked through Copy.
source "$(dirname "$0")/lib.sh"
start_app
palette_box 1 0
grid_box 5
grid_box 17
button copy
clipboard >"$WORK/painted" || fail "clipboard unreadable"
cmp -s "$WORK/painted" <(uniform 12) && fail "nothing was painted"
for _ in $(seq 1 50); do
  [ -s "$XDG_STATE_HOME/tavolin/unsaved.tvl" ] && break
  sleep 0.1
done
[ -s "$XDG_STATE_HOME/tavolin/unsaved.tvl" ] || fail "the painted grid was not kept within 5 s"
kill -KILL "$APP_PID"
wait "$APP_PID" 2>/dev/null || true

start_app
button copy
expect_clipboard <(uniform 12)
# Shift+right click on a grid box opens the grid's menu; Up from no entry
# chooses its last, "Restore unsaved grid".
xdotool mousemove --window "$WIN" $((208 + 21 * (40 % 12) + 10)) "$(ay $((8 + 21 * (40 / 12) + 10)))"
xdotool keydown shift; xdotool click 3; xdotool keyup shift; sleep 0.5
xdotool key Up; sleep 0.2; xdotool key Return; sleep 0.5
button copy
expect_clipboard "$WORK/painted"
xdotool key --clearmodifiers ctrl+z; sleep 0.3
button copy
expect_clipboard <(uniform 12)
echo "e2e kept grid: ok"

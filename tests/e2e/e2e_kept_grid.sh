#!/usr/bin/env bash
# Nothing lost by a crash: a painted grid is kept in the state folder within
# seconds, the program killed outright starts again with a fresh grid and
# offers it at the menu bar's end: its Restore brings the painting back as one
# undo step; so does "Restore unsaved grid" in the grid's menu, found by name;
# checked through Copy.
[ -n "${TAVOLIN_IN_DBUS_SESSION:-}" ] || exec env TAVOLIN_IN_DBUS_SESSION=1 dbus-run-session -- bash "$0" "$@"
source "$(dirname "$0")/lib.sh"
start_atspi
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
import -window "$WIN" "$OUT/e2e-kept-grid-offer.png"
button copy
expect_clipboard <(uniform 12)
press Restore
said=$(word)
case "$said" in "Restored the unsaved grid"*) ;; *) fail "the word after Restore: $said" ;; esac
button copy
expect_clipboard "$WORK/painted"
xdotool key --clearmodifiers ctrl+z; sleep 0.3
button copy
expect_clipboard <(uniform 12)
kill -KILL "$APP_PID"
wait "$APP_PID" 2>/dev/null || true

# Once more, from the grid's menu: Shift+right click on a grid box, and its
# entry "Restore unsaved grid" reached by name.
start_app
grid_menu 40
popup_pick "Restore unsaved grid"
button copy
expect_clipboard "$WORK/painted"
echo "e2e kept grid: ok"

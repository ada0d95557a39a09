#!/usr/bin/env bash
# Four ways painting four cells with one click, a word drawn by Text..., and
# a selection dragged and then moved with the mouse, with a real pointer and
# keyboard; the grid menu's entries found by their accessible names; checked
# through Copy.
if [ -z "${TAVOLIN_IN_DBUS_SESSION:-}" ]; then
  exec env TAVOLIN_IN_DBUS_SESSION=1 dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/atspi.log" 2>&1 &
BUS_PID=$!
sleep 0.5
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_app
trap 'kill $APP_PID $BUS_PID 2>/dev/null || true; kill $TAVOLIN_XVFB_PID 2>/dev/null || true; rm -rf "$WORK" "$XDG_CONFIG_HOME"' EXIT

cx() { echo $((208 + 21 * ($1 % 12) + 10)); }
cy() { ay $((8 + 21 * ($1 / 12) + 10)); }
# grid_menu CELL ENTRY...: the grid menu opened on CELL, its entries clicked in turn
grid_menu() {
  local cell=$1; shift
  xdotool mousemove --window "$WIN" "$(cx "$cell")" "$(cy "$cell")"; sleep 0.1
  xdotool keydown shift click 3 keyup shift; sleep 0.8
  /usr/bin/python3 "$HERE/menu_entry.py" "$APP_PID" "$@" || fail "menu entries $*"
}
# grid ART...: the text of a grid, one argument a row ('o' for "(Y)"), rows left out blank
grid() { python3 - "$@" <<'PY'
import sys
rows = sys.argv[1:] + [""] * (10 - len(sys.argv[1:]))
sys.stdout.write("".join("".join("(Y)" if c == "o" else ":)" for c in r.ljust(12, ".")) + "\r\n" for r in rows))
PY
}
check() { button copy; expect_clipboard "$1"; }

palette_box 4 5                     # "(Y)"
grid_menu 50 "Symmetry" "Four ways"
grid_box 13
grid "" ".o........o." "" "" "" "" "" "" ".o........o." >four
check four
xdotool key --clearmodifiers ctrl+z; sleep 0.3
uniform 12 >fresh
check fresh

# Back to Off; a word from the focused cell (13, the one clicked).
grid_menu 50 "Symmetry" "Off"
grid_menu 13 "Text..."
dialog_ready Text
xdotool type --delay 50 "HI"; sleep 0.2
xdotool key Return; sleep 0.5
# It floats from the focused cell until a click puts it down, its top left
# at the cell clicked.
uniform 12 >fresh
check fresh
grid_box 13
grid "" ".o...o.ooo" ".o...o..o" ".o...o..o" ".ooooo..o" ".o...o..o" ".o...o..o" ".o...o.ooo" >word
check word
# Ctrl+Z undoes the word as one step.
xdotool key --clearmodifiers ctrl+z; sleep 0.3
check fresh

# The selection tool from the menu: a drag selects cells 0 to 13 (two by
# two), a drag from inside moves them three columns right, leaving blanks.
grid_box 0; grid_box 1; grid_box 12   # "(Y)" in three of the four
grid_menu 50 "Selection" "Select"
xdotool mousemove --window "$WIN" "$(cx 0)" "$(cy 0)"; sleep 0.1
xdotool mousedown 1; sleep 0.1
xdotool mousemove --window "$WIN" "$(cx 13)" "$(cy 13)"; sleep 0.1
xdotool mouseup 1; sleep 0.3
check_same() { button copy; expect_clipboard "$1"; }
grid "oo" "o" >selected
check_same selected
xdotool mousemove --window "$WIN" "$(cx 1)" "$(cy 1)"; sleep 0.1
xdotool mousedown 1; sleep 0.1
xdotool mousemove --window "$WIN" "$(cx 3)" "$(cy 3)"; sleep 0.1
xdotool mousemove --window "$WIN" "$(cx 4)" "$(cy 4)"; sleep 0.1
xdotool mouseup 1; sleep 0.3
grid "...oo" "...o" >moved
check_same moved
# One step: Ctrl+Z puts the cells back.
xdotool key --clearmodifiers ctrl+z; sleep 0.3
check_same selected
echo "symmetry, text and selection: ok"

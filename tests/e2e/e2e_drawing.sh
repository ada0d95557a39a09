#!/usr/bin/env bash
# The drawing tools with a real pointer and keyboard: a fast stroke leaves no
# gaps, Ctrl+click fills a region, a Shift drag draws a line, Escape cancels
# a drag, a flip comes by its key, and Ctrl+Z undoes each as one step;
# checked through Copy.
source "$(dirname "$0")/lib.sh"
start_app

# Pixel centres of grid cell N at 12 columns.
cx() { echo $((208 + 21 * ($1 % 12) + 10)); }
cy() { ay $((8 + 21 * ($1 / 12) + 10)); }
at() { xdotool mousemove --window "$WIN" "$(cx "$1")" "$(cy "$1")"; sleep 0.1; }

# grid CODE:CELLS... : the text of a grid holding each CODE at its CELLS
# (Python ranges allowed, as in "(Y):range(12)"), blank elsewhere.
grid() { python3 - "$@" <<'PY'
import sys
cells = [":)"] * 120
for arg in sys.argv[1:]:
    code, where = arg.rsplit(":", 1)
    for i in eval(where if where.startswith("range") else "[" + where + "]"):
        cells[i] = code
sys.stdout.write("".join("".join(cells[r * 12:(r + 1) * 12]) + "\r\n" for r in range(10)))
PY
}
check() {   # FILE: the grid, copied, equals it
  button copy
  expect_clipboard "$1"
}

palette_box 4 5                     # "(Y)"
# One jump of the pointer from the first box of a row to its last.
at 0; xdotool mousedown 1; sleep 0.1
at 11; xdotool mouseup 1; sleep 0.3
grid "(Y):range(12)" >row
check row

# Ctrl+click fills the blank region, every blank cell here.
palette_box 3 0                     # ":D"
xdotool keydown ctrl; at 40; xdotool click 1; sleep 0.1; xdotool keyup ctrl; sleep 0.3
grid "(Y):range(12)" ":D:range(12,120)" >filled
check filled
xdotool key --clearmodifiers ctrl+z; sleep 0.3
check row

# A Shift drag draws a line, painted on release.
xdotool keydown shift; at 13; xdotool mousedown 1
at 30; at 49
xdotool mouseup 1; sleep 0.1; xdotool keyup shift; sleep 0.3
grid "(Y):range(12)" ":D:13,25,37,49" >line
check line
xdotool key --clearmodifiers ctrl+z; sleep 0.3
check row

# Escape during a drag, Shift still held: nothing is painted, and no step
# is added (Ctrl+Z next undoes the first stroke).
xdotool keydown shift; at 14; xdotool mousedown 1
at 50
xdotool key Escape; sleep 0.1
at 52; xdotool mouseup 1; sleep 0.1; xdotool keyup shift; sleep 0.3
check row

# The flips' and shifts' keys reach the window from the keyboard.
xdotool key --clearmodifiers alt+shift+v; sleep 0.3
grid "(Y):range(108,120)" >flipped
check flipped
xdotool key --clearmodifiers ctrl+z; sleep 0.3
check row
xdotool key --clearmodifiers ctrl+z; sleep 0.3
uniform 12 >fresh
check fresh
echo "drawing: ok"

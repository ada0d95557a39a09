#!/usr/bin/env bash
# A drag stroke across five boxes, then Ctrl+Z and Ctrl+Y, checked through Copy;
# then the same rows copied as emoji.
source "$(dirname "$0")/lib.sh"
start_app

palette_box 4 5                     # "(Y)"
# press on cell 2 and drag along the first row to cell 6
xdotool mousemove --window "$WIN" $((208 + 21 * 2 + 10)) "$(ay 18)" mousedown 1
for c in 3 4 5 6; do
  sleep 0.1
  xdotool mousemove --window "$WIN" $((208 + 21 * c + 10)) "$(ay 18)"
done
sleep 0.1
xdotool mouseup 1
sleep 0.3
button copy
python3 -c 'import sys; sys.stdout.write(":)"*2 + "(Y)"*5 + ":)"*5 + "\r\n" + (":)"*12 + "\r\n")*9)' >stroke
expect_clipboard stroke

# The whole stroke is one undo step; redo brings it back. The pressed box
# took the keyboard focus, so the keys reach the window's shortcuts.
xdotool key --clearmodifiers ctrl+z
sleep 0.3
button copy
uniform 12 >fresh
expect_clipboard fresh
xdotool mousemove --window "$WIN" $((208 + 21 * 2 + 10)) "$(ay 18)"   # back over the grid
xdotool key --clearmodifiers ctrl+y
sleep 0.3
button copy
expect_clipboard stroke

# Ctrl+Shift+C copies the same rows as emoji.
xdotool key --clearmodifiers ctrl+shift+c
sleep 0.3
python3 -c 'import sys; s, y = "\U0001F642", "\U0001F44D"; sys.stdout.buffer.write((s*2 + y*5 + s*5 + "\r\n" + (s*12 + "\r\n")*9).encode())' >emoji
expect_clipboard emoji
echo "editing: ok"

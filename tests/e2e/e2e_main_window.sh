#!/usr/bin/env bash
# Start, paint, copy, toggle, Alt+C, and a screenshot of the window.
source "$(dirname "$0")/lib.sh"
start_app

[ "$(client_width)" = 468 ] || fail "client width $(client_width), not 468"
button copy
uniform 12 >fresh
expect_clipboard fresh

palette_box 3 0          # ":D", palette entry 40
grid_box 5
button copy
python3 -c 'import sys; sys.stdout.write(":)"*5 + ":D" + ":)"*6 + "\r\n" + (":)"*12 + "\r\n")*9)' >road
expect_clipboard road

button toggle
[ "$(client_width)" = 531 ] || fail "client width after toggle $(client_width), not 531"
button copy
python3 -c 'import sys; sys.stdout.write(":)"*5 + ":D" + ":)"*9 + "\r\n" + (":)"*15 + "\r\n")*7)' >toggled
expect_clipboard toggled
import -window "$WIN" "$OUT/e2e-window-15.png"

button toggle
grid_box 5
import -window "$WIN" "$OUT/e2e-window.png"
xdotool key --clearmodifiers alt+c
sleep 0.5
button copy
expect_clipboard fresh
echo "main window: ok (screenshots in $OUT/e2e-window.png and e2e-window-15.png)"

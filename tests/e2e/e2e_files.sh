#!/usr/bin/env bash
# Save, load, a bad file and cancelled dialogs, through the real file dialogs.
source "$(dirname "$0")/lib.sh"
start_app

# Save a grid with "(Y)" in cell 0, typing a name without extension.
palette_box 4 5          # "(Y)"
grid_box 0
button save
dlg=$(wait_window "Save Macro")
[ -n "$dlg" ] || fail "no save dialog"
sleep 0.5
xdotool type --delay 20 mygrid
xdotool key Return
wait_gone "Save Macro"
python3 -c 'import sys; sys.stdout.buffer.write(b"0\r\n(Y)\r\n" + b":)\r\n" * 119)' >expected.tvl
cmp mygrid.tvl expected.tvl || fail "saved file differs"

# Load a 15-column file.
python3 -c 'import sys; sys.stdout.buffer.write(b"1\r\n:D\r\n(H)\r\n")' >fifteen.tvl
button load
wait_window "Load Macro" >/dev/null
sleep 0.5
xdotool type --delay 20 fifteen
xdotool key Return
wait_gone "Load Macro"
sleep 0.3
[ "$(client_width)" = 531 ] || fail "client width after load $(client_width), not 531"
button copy
python3 -c 'import sys; sys.stdout.write(":D(H)" + ":)"*13 + "\r\n" + (":)"*15 + "\r\n")*7)' >loaded
expect_clipboard loaded

# A bad file: the warning box, and nothing changes.
printf '0\r\n\0\r\n' >bad.tvl
button load
wait_window "Load Macro" >/dev/null
sleep 0.5
xdotool type --delay 20 bad.tvl
xdotool key Return
warn=$(wait_window "Warning")
[ -n "$warn" ] || fail "no warning box"
sleep 0.3
import -window root "$OUT/e2e-warning.png"   # the whole private screen: the box over the window
xdotool key Return
wait_gone "Warning"
button copy
expect_clipboard loaded

# Cancelled dialogs change nothing and write nothing.
button load
wait_window "Load Macro" >/dev/null
sleep 0.5
xdotool key Escape
wait_gone "Load Macro"
button save
wait_window "Save Macro" >/dev/null
sleep 0.5
xdotool key Escape
wait_gone "Save Macro"
button copy
expect_clipboard loaded
[ "$(ls | sort | tr '\n' ' ')" = "app.log bad.tvl clip expected.tvl fifteen.tvl loaded mygrid.tvl " ] \
  || fail "unexpected files: $(ls)"
echo "files: ok"

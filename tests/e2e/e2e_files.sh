#!/usr/bin/env bash
# Save, load, a bad file and cancelled dialogs, through the real file dialogs.
source "$(dirname "$0")/lib.sh"
start_app

# Save a grid with "(Y)" in cell 0, typing a name without extension.
palette_box 4 5          # "(Y)"
grid_box 0
button save
dialog_ready "Save Macro"
xdotool type --delay 20 mygrid
xdotool key Return
wait_gone "Save Macro"
python3 -c 'import sys; sys.stdout.buffer.write(b"0\r\n(Y)\r\n" + b":)\r\n" * 119)' >expected.tvl
# The save runs once the dialog has gone: give it a moment (the file
# appears whole, by a rename).
for _ in $(seq 50); do [ -e mygrid.tvl ] && break; sleep 0.1; done
cmp mygrid.tvl expected.tvl || fail "saved file differs"

# Load a 15-column file.
python3 -c 'import sys; sys.stdout.buffer.write(b"1\r\n:D\r\n(H)\r\n")' >fifteen.tvl
button load
dialog_ready "Load Macro"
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
dialog_ready "Load Macro"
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
dialog_ready "Load Macro"
xdotool key Escape
wait_gone "Load Macro"
button save
dialog_ready "Save Macro"
xdotool key Escape
wait_gone "Save Macro"
button copy
expect_clipboard loaded

# Text with a line break pasted into Current: keeps its first line, so the
# grid it fills saves to a file that loads back the same.
printf 'r\rs' | xclip -selection clipboard -i -t UTF8_STRING
click 84 161              # the Current: box
xdotool key ctrl+a ctrl+v
sleep 0.3
button fill
button save
dialog_ready "Save Macro"
xdotool type --delay 20 pasted
xdotool key Return
wait_gone "Save Macro"
python3 -c 'import sys; sys.stdout.buffer.write(b"1\r\n:D\r\n(H)\r\n" + b"r\r\n" * 118)' >expected-pasted.tvl
for _ in $(seq 50); do [ -e pasted.tvl ] && break; sleep 0.1; done
cmp pasted.tvl expected-pasted.tvl || { od -c pasted.tvl | head; fail "the pasted code was saved as is"; }
button clear
button load
dialog_ready "Load Macro"
xdotool type --delay 20 pasted.tvl
xdotool key Return
wait_gone "Load Macro"
sleep 0.3
xdotool search --onlyvisible --name '^Warning$' >/dev/null 2>&1 && fail "loading the saved file gave a warning"
button copy
python3 -c 'import sys; sys.stdout.write(":D(H)" + "r"*13 + "\r\n" + ("r"*15 + "\r\n")*7)' >pasted
expect_clipboard pasted

[ "$(ls | sort | tr '\n' ' ')" = "app.log bad.tvl clip expected-pasted.tvl expected.tvl fifteen.tvl loaded mygrid.tvl pasted pasted.tvl " ] \
  || fail "unexpected files: $(ls)"
echo "files: ok"

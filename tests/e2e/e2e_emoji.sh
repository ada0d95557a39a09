#!/usr/bin/env bash
# The emoji picker's main path in the real window: Ctrl+. opens it with the
# search box focused, "unicorn" and Enter choose the unicorn, a click paints
# it, and the output text copied holds it; Escape closes the picker.
source "$(dirname "$0")/lib.sh"
start_app

click 300 300                       # the keyboard to the window
xdotool key --clearmodifiers ctrl+period
PICKER=$(wait_window '^Emoji$')
dialog_ready '^Emoji$'
xdotool type --delay 30 unicorn
sleep 0.3
xdotool key --clearmodifiers Return
wait_gone Emoji
grid_box 5
button copy
python3 -c 'import sys; sys.stdout.buffer.write(((":)"*5 + "\U0001F984" + ":)"*6 + "\r\n") + (":)"*12 + "\r\n")*9).encode())' >unicorn
expect_clipboard unicorn

# Chosen once, it is the first of the recent row, kept in the settings.
grep -q 'recent=' "$XDG_CONFIG_HOME/Vennaby/Tavolin.conf" || fail "the recent emoji were not kept"

# Escape closes the picker and changes nothing.
click 300 300
xdotool key --clearmodifiers ctrl+period
dialog_ready '^Emoji$'
xdotool type --delay 30 cat
xdotool key --clearmodifiers Escape
wait_gone Emoji
grid_box 6
button copy
python3 -c 'import sys; sys.stdout.buffer.write(((":)"*5 + "\U0001F984"*2 + ":)"*5 + "\r\n") + (":)"*12 + "\r\n")*9).encode())' >two
expect_clipboard two
echo "emoji: ok"

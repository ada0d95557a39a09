#!/usr/bin/env bash
# The emoji picker in the user's language: with LANG=de_DE.UTF-8, "Einhorn"
# and Enter choose the unicorn, a click paints it and Copy holds it; with
# LANG=C.UTF-8, "heart" and Enter choose the red heart, painted as the
# palette's (L) and copied as emoji as ❤️.
source "$(dirname "$0")/lib.sh"
unset LC_ALL LC_MESSAGES

# pick QUERY: opens the picker, types QUERY and presses Enter.
pick() {
  click 300 300                     # the keyboard to the window
  xdotool key --clearmodifiers ctrl+period
  dialog_ready '^Emoji$'
  xdotool type --delay 30 "$1"
  sleep 0.3
  xdotool key --clearmodifiers Return
  wait_gone Emoji
}

LANG=de_DE.UTF-8 start_app
pick Einhorn
grid_box 0
button copy
python3 -c 'import sys; sys.stdout.buffer.write((("\U0001F984" + ":)"*11 + "\r\n") + (":)"*12 + "\r\n")*9).encode())' >unicorn
expect_clipboard unicorn
kill "$APP_PID"
wait "$APP_PID" 2>/dev/null || true

LANG=C.UTF-8 start_app
pick heart
grid_box 0
button copy
python3 -c 'import sys; sys.stdout.buffer.write((("(L)" + ":)"*11 + "\r\n") + (":)"*12 + "\r\n")*9).encode())' >codes
expect_clipboard codes
click 300 300
xdotool key --clearmodifiers ctrl+shift+c
sleep 0.3
python3 -c 'import sys; sys.stdout.buffer.write((("\u2764\ufe0f" + "\U0001F642"*11 + "\r\n") + ("\U0001F642"*12 + "\r\n")*9).encode())' >hearts
expect_clipboard hearts
echo "emoji in the user's language: ok"

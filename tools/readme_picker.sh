#!/usr/bin/env bash
# The README's screenshot of the emoji picker beside the window
# (docs/emoji-picker.png): the real window under a private Xvfb, as the
# end-to-end tests drive it (tests/e2e/lib.sh), Ctrl+. and "heart" typed,
# both windows cut from the screen with import. usage: tools/readme_picker.sh [BUILD]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
out=$(mktemp -d)
set -- "$build/tavolin" "$out"
source "$here/tests/e2e/lib.sh"
start_app
click 300 300   # the keyboard to the output box
xdotool key --clearmodifiers ctrl+period
sleep 1.2
xdotool type --delay 30 heart
sleep 1.2
picker=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | grep -vx "$WIN" | head -1)
place() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'; }
read -r x1 y1 w1 h1 < <(place "$WIN")
read -r x2 y2 w2 h2 < <(place "$picker")
left=$(( x1 < x2 ? x1 : x2 )); top=$(( y1 < y2 ? y1 : y2 ))
right=$(( x1 + w1 > x2 + w2 ? x1 + w1 : x2 + w2 )); bottom=$(( y1 + h1 > y2 + h2 ? y1 + h1 : y2 + h2 ))
import -window root "$out/screen.png"
convert "$out/screen.png" -crop "$((right - left + 4))x$((bottom - top + 4))+$((left - 2))+$((top - 2))" +repage \
  "$here/docs/emoji-picker.png"
rm -rf "$out"
echo "written: docs/emoji-picker.png"

#!/usr/bin/env bash
# The menu bar of the real window, its menus found by name as a screen reader
# finds them: the designed 468 by 379 below it, 531 by 379 at 15 by 8; a
# command run from it, with its word at the bar's end; F10 and Alt+G; Show
# menu bar off with its keys, which leaves the designed window exactly, kept
# so for the next start.
[ -n "${TAVOLIN_IN_DBUS_SESSION:-}" ] || exec env TAVOLIN_IN_DBUS_SESSION=1 dbus-run-session -- bash "$0" "$@"
source "$(dirname "$0")/lib.sh"
start_atspi
start_app
client_size() { xwininfo -id "$WIN" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }
expect_size() {   # WANTED WHAT
  local i
  for i in $(seq 1 30); do [ "$(client_size)" = "$1" ] && return 0; sleep 0.1; done
  fail "$2: the window is $(client_size), not $1"
}
[ "$TOP" -gt 10 ] || fail "no menu bar over the window ($TOP pixels)"
expect_size "468x$((379 + TOP))" "at start"

# Grid > Toggle grid size, by name.
pick "Grid" "Toggle grid size"
expect_size "531x$((379 + TOP))" "after Toggle grid size"
import -window "$WIN" "$OUT/e2e-menu-bar-15.png"
pick "Grid" "Toggle grid size"
expect_size "468x$((379 + TOP))" "toggled back"

# Paint, then Edit > Copy to clipboard: the text on the clipboard, and the word.
palette_box 4 5                                   # "(Y)"
grid_box 0
echo -n stale | xclip -selection clipboard
pick "Edit" "Copy to clipboard"
python3 -c 'import sys; sys.stdout.write("(Y)" + ":)" * 11 + "\r\n" + (":)" * 12 + "\r\n") * 9)' >painted
expect_clipboard painted
said=$(word)
[ "$said" = "Copied the output text, 10 rows" ] || fail "the word after Copy: $said"
import -window "$WIN" "$OUT/e2e-menu-bar.png"

# Edit > Copy for > Discord: one message, said with its count.
pick "Edit" "Copy for" "Discord*"
said=$(word)
case "$said" in "Copied for Discord: 1 message, "*" of 2,000") ;; *) fail "the word after Copy for: $said" ;; esac
import -window "$WIN" "$OUT/e2e-menu-bar-copied.png"

# The keyboard: F10 opens File, Escape closes; Alt+G opens Grid.
click 300 300   # the keyboard to the output box
xdotool key --clearmodifiers F10
sleep 0.3
xdotool key Down
sleep 0.3
# Read whole before grep, which stops at its match (with pipefail, the
# writer cut short would fail the line).
grep -qx "Load..." <<<"$(menu_names File)" || fail "F10 did not open File"
xdotool key Escape Escape
sleep 0.3
click 300 300   # the keyboard back to the output box
xdotool key --clearmodifiers alt+g
sleep 0.5
grep -qx "Fill blanks with current" <<<"$(menu_names Grid)" || fail "Alt+G did not open Grid"
xdotool key Escape Escape
sleep 0.3

# Hidden with Ctrl+Shift+M: the window is exactly the designed one, and the
# controls are where the designed window has them.
TOP_SHOWN=$TOP
xdotool key --clearmodifiers ctrl+shift+m
expect_size 468x379 "with the menu bar hidden"
TOP=0
button clear
button copy
expect_clipboard <(uniform 12)
import -window "$WIN" "$OUT/e2e-menu-bar-hidden.png"
kill "$APP_PID"; wait "$APP_PID" 2>/dev/null || true

# Kept for the next start; Ctrl+Shift+M brings it back.
start_app
expect_size 468x379 "hidden at the next start"
click 300 300   # the output box: the keyboard to the window
xdotool key --clearmodifiers ctrl+shift+m
expect_size "468x$((379 + TOP_SHOWN))" "shown again"
echo "e2e menu bar: ok"

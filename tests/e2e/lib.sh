# Sourced by the end-to-end tests: a private display, the program, and helpers
# that click by pixel positions in the window's area below its menu bar (15
# twips a pixel); TOP is the menu bar's height, measured at the first start.
set -euo pipefail
APP=$1
OUT=$2
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export TAVOLIN_OWN_XVFB=1
source "$HERE/../../tools/xvfb.sh"
WORK=$(mktemp -d)
cd "$WORK"
# The program's settings live in the test's own folder, fresh each run.
export XDG_CONFIG_HOME="$WORK/.config"
export XDG_STATE_HOME="$WORK/.state"

# fail MESSAGE: ends the test, with what the program printed.
fail() {
  echo "FAIL: $*" >&2
  if [ -s "$WORK/app.log" ]; then
    echo "-- the program printed:" >&2
    tail -n 20 "$WORK/app.log" >&2
  fi
  exit 1
}

APP_PID=
TOP=
start_app() {   # [ARGUMENT...] for the program
  if [ -z "$TOP" ] && [ $# -gt 0 ]; then
    # Measured on a fresh window of the designed grid, with nothing kept.
    XDG_STATE_HOME="$WORK/.state-measure" start_app
    kill "$APP_PID"; wait "$APP_PID" 2>/dev/null || true
  fi
  trap 'kill $APP_PID ${BUS_PID:-} 2>/dev/null || true; kill $TAVOLIN_XVFB_PID 2>/dev/null || true; rm -rf "$WORK" "$XDG_CONFIG_HOME"' EXIT
  local attempt
  for attempt in 1 2; do
    "$APP" "$@" >"$WORK/app.log" 2>&1 &
    APP_PID=$!
    if WIN=$(tavolin_wait_window 'Tavolin-- by Vennaby' "$APP_PID"); then
      sleep 0.5
      # The designed window is 379 pixels high below the menu bar.
      [ -n "$TOP" ] || TOP=$(( $(client_height) - 379 ))
      return 0
    fi
    # Only a display that would not take the program is tried again; the
    # program's own failures end the test.
    grep -q "could not connect to display" "$WORK/app.log" && [ "$attempt" = 1 ] || break
    echo "the display refused the program; starting it again" >&2
  done
  fail "no window Tavolin-- by Vennaby"
}

# ay Y: the window's y of y in the area below the menu bar
ay() { echo $(( $1 + TOP )); }
# click X Y: a left click at a point of the area below the menu bar
click() { xdotool mousemove --window "$WIN" "$1" "$(ay "$2")" click 1; sleep 0.25; }

# Centres of controls, in pixels of the client area.
palette_box() { click $((8 + 24 * $1 + 10)) $((8 + 24 * $2 + 10)); }        # column, row
grid_box() { local n=${2:-12}; click $((208 + 21 * ($1 % n) + 10)) $((8 + 21 * ($1 / n) + 10)); }
button() {
  case $1 in
    clear) click 168 164 ;; fill) click 104 196 ;; clearmatch) click 104 228 ;;
    save) click 104 260 ;; load) click 104 292 ;; toggle) click 104 324 ;; copy) click 104 356 ;;
  esac
}

# classic_mosaics: mosaics of the palette's 47 pictures, nothing preferred or
# left out, as the command line makes them by default (before start_app)
classic_mosaics() {
  mkdir -p "$XDG_CONFIG_HOME/Vennaby"
  printf '[mosaic]\neveryEmoji=false\npreferSolid=false\n' >"$XDG_CONFIG_HOME/Vennaby/Tavolin.conf"
}

# clipboard: what another program reads from the clipboard
clipboard() { xclip -o -selection clipboard; }

# uniform COLUMNS: the text of a grid whose cells all print as ":)"
uniform() { python3 - "$1" <<'PY'
import sys
n = int(sys.argv[1])
sys.stdout.write(("".join([":)"] * n) + "\r\n") * (120 // n))
PY
}

# expect_clipboard FILE: the clipboard equals FILE byte for byte
expect_clipboard() {
  clipboard >"$WORK/clip" || fail "clipboard unreadable"
  cmp "$WORK/clip" "$1" || { od -c "$WORK/clip" | head; fail "clipboard differs from $1"; }
}

# wait_window TITLE: the id of a visible window so named
wait_window() { tavolin_wait_window "$1" || fail "no window $1"; }
# dialog_ready TITLE: waits for the dialog so named to show and take the
# keyboard, so that what is typed next reaches its file name box.
dialog_ready() {
  local id
  id=$(wait_window "$1")
  for _ in $(seq 1 50); do
    [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$id" ] && break
    sleep 0.1
  done
  sleep 0.5
}
wait_gone() {
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "window $1 stayed open"
}
# Menus found by name, as a screen reader finds them (AT-SPI): a test that
# uses them begins, before it sources this file, with
#   [ -n "${TAVOLIN_IN_DBUS_SESSION:-}" ] || exec env TAVOLIN_IN_DBUS_SESSION=1 dbus-run-session -- bash "$0" "$@"
# and calls start_atspi before start_app.
BUS_PID=
start_atspi() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/atspi.log" 2>&1 &
  BUS_PID=$!
  sleep 0.5
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}
# pick NAME...: clicks the menu entries so named in turn ("Edit" "Copy for"
# "Discord*": a name ending in * is a prefix)
pick() { /usr/bin/python3 "$HERE/menus.py" pick "$APP_PID" "$@" || fail "no menu entry $*"; }
# popup_pick NAME...: in the open popup menu (the grid's), the entries so
# named in turn, reached by the arrow keys and heard by name
popup_pick() { /usr/bin/python3 "$HERE/menus.py" popup "$APP_PID" "$@" || fail "no menu entry $*"; }
# press NAME: clicks the button so named, found as a screen reader finds it
press() { /usr/bin/python3 "$HERE/menus.py" press "$APP_PID" "$1" || fail "no button $1"; }
# menu_names MENU: the entries of the open menu MENU, one a line
menu_names() { /usr/bin/python3 "$HERE/menus.py" names "$APP_PID" "$1"; }
# word: what the window says the last command did
word() { /usr/bin/python3 "$HERE/menus.py" word "$APP_PID"; }
# grid_menu CELL [COLUMNS]: the grid's menu opened on a cell (Shift+right click)
grid_menu() {
  local n=${2:-12}
  xdotool mousemove --window "$WIN" $((208 + 21 * ($1 % n) + 10)) "$(ay $((8 + 21 * ($1 / n) + 10)))"
  xdotool keydown shift click 3 keyup shift
  sleep 0.5
}
client_width() { xwininfo -id "$WIN" | awk '/Width:/ {print $2}'; }
client_height() { xwininfo -id "$WIN" | awk '/Height:/ {print $2}'; }

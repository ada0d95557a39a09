#!/usr/bin/env bash
# Nothing lost, through the real window: a painted grid (blank cells and a
# typed "1" among its codes) is kept in the state folder within seconds, the
# program killed outright starts again with a fresh grid and offers it at
# the menu bar's end, whose Restore brings it back as one undo step; so does
# "Restore unsaved grid" in the File menu,
# its blank cells blank (Fill blanks fills them); the Save dialog's file type
# "Tavolin grid, blank cells kept" writes empty lines for blanks. Menus,
# entries and the file-type box are found by their names through the real
# AT-SPI registry on a private D-Bus session; checked through Copy.
if [ -z "${TAVOLIN_IN_DBUS_SESSION:-}" ]; then
  exec env TAVOLIN_IN_DBUS_SESSION=1 dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/atspi.log" 2>&1 &
BUS_PID=$!
sleep 0.5
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# by_name STEP...: each STEP "press:NAME" presses the menu or menu entry so
# named; "focus:NAME" gives the keyboard to the box (a combo box or a text
# box) so named; "choose:NAME" chooses the entry so named in the combo box
# that lists it.
by_name() {
  /usr/bin/python3 - "$APP_PID" "$@" <<'PY' || fail "accessibility: $*"
import subprocess, sys, time
import pyatspi

pid, steps = int(sys.argv[1]), sys.argv[2:]

def walk(node, depth=0):
    yield node
    if depth > 14:
        return
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)

def holds(node, name):
    return any(n.name == name for n in walk(node))

def find(name, roles, holding=False):
    seen = []
    for _ in range(50):
        app = next((a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.get_process_id() == pid), None)
        if app is not None:
            for node in walk(app):
                if node.getRoleName() in roles and node.getState().contains(pyatspi.STATE_SHOWING) and \
                        (holds(node, name) if holding else node.name == name):
                    return node
            seen = sorted({n.name for n in walk(app) if n.getRoleName() in roles})[:60]
        time.sleep(0.1)
    sys.exit("FAIL: nothing named %r (%s); names seen: %s" % (name, roles, seen))

for step in steps:
    kind, name = step.split(":", 1)
    if kind == "press":
        node = find(name, ("menu", "menu item"))
        node.queryAction().doAction(0)
    elif kind == "choose":
        # Opens the list of the combo box that holds NAME and clicks NAME,
        # each where the registry says it is on the screen.
        for node in (find(name, ("combo box",), holding=True), None):
            node = node or find(name, ("list item", "menu item", "table cell"))
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2),
                            "click", "1"], check=True)
            time.sleep(0.5)
    else:
        node = find(name, ("combo box", "text", "entry"))
        node.queryComponent().grabFocus()
    time.sleep(0.5)
PY
}

# close_menus: closes the menus a press through the registry leaves open
# (the window itself does nothing with Escape).
close_menus() { xdotool key Escape; sleep 0.2; xdotool key Escape; sleep 0.2; }

start_app
trap 'kill $APP_PID $BUS_PID 2>/dev/null || true; kill $TAVOLIN_XVFB_PID 2>/dev/null || true; rm -rf "$WORK" "$XDG_CONFIG_HOME"' EXIT
palette_box 1 0
grid_box 5
grid_box 17
click 84 161              # the Current: box
xdotool key ctrl+a; xdotool type 1; sleep 0.3
grid_box 30
button copy
clipboard >"$WORK/painted" || fail "clipboard unreadable"
cmp -s "$WORK/painted" <(uniform 12) && fail "nothing was painted"
kept() { compgen -G "$XDG_STATE_HOME/tavolin/unsaved-*.tvl" >/dev/null; }
for _ in $(seq 1 50); do
  kept && break
  sleep 0.1
done
kept || fail "the painted grid was not kept within 5 s"
kill -KILL "$APP_PID"
wait "$APP_PID" 2>/dev/null || true

start_app
import -window "$WIN" "$OUT/e2e-kept-grid-offer.png"
button copy
expect_clipboard <(uniform 12)
# Offered at once at the menu bar's end: its Restore, found by name, brings
# the painting back as one undo step, and says so.
press Restore
said=$(word)
case "$said" in "Restored the unsaved grid"*) ;; *) fail "the word after Restore: $said" ;; esac
button copy
expect_clipboard "$WORK/painted"
xdotool key --clearmodifiers ctrl+z; sleep 0.3
button copy
expect_clipboard <(uniform 12)
kill -KILL "$APP_PID"
wait "$APP_PID" 2>/dev/null || true

# Once more, from the File menu.
start_app
by_name "press:File" "press:Restore unsaved grid"
close_menus
button copy
expect_clipboard "$WORK/painted"
# The blanks came back blank: Fill blanks with ":D" reaches every one.
palette_box 3 0
button fill
button copy
python3 - "$WORK/painted" >"$WORK/filled" <<'PY'
import sys
sys.stdout.write(open(sys.argv[1], newline="").read().replace(":)", ":D"))
PY
expect_clipboard "$WORK/filled"
xdotool key --clearmodifiers ctrl+z; sleep 0.3
xdotool key --clearmodifiers ctrl+z; sleep 0.3
button copy
expect_clipboard <(uniform 12)

# Save as "Tavolin grid, blank cells kept": an empty line for each blank.
palette_box 4 5          # "(Y)"
grid_box 0
button save
dialog_ready "Save Macro"
by_name "choose:Tavolin grid, blank cells kept (*.tvl)"
by_name "focus:File name:"
xdotool type --delay 20 kept
import -window root "$OUT/e2e-save-type.png"   # the dialog, its file type chosen
xdotool key Return
wait_gone "Save Macro"
python3 -c 'import sys; sys.stdout.buffer.write(b"0\r\n(Y)\r\n" + b"\r\n" * 119)' >expected.tvl
for _ in $(seq 50); do [ -e kept.tvl ] && break; sleep 0.1; done
cmp kept.tvl expected.tvl || { od -c kept.tvl | head || true; ls >&2; fail "the file with blank cells kept differs"; }
# The file loads back with its blanks blank.
button clear
button load
dialog_ready "Load Macro"
xdotool type --delay 20 kept.tvl
xdotool key Return
wait_gone "Load Macro"
sleep 0.3
palette_box 3 0
button fill
button copy
python3 -c 'import sys; sys.stdout.write("(Y)" + ":D"*11 + "\r\n" + (":D"*12 + "\r\n")*9)' >loaded-filled
expect_clipboard loaded-filled
echo "e2e kept grid: ok"

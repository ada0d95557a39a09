#!/usr/bin/env bash
# What a screen reader hears, through the real AT-SPI registry on a private
# D-Bus session: the names of a palette box, a grid box and the current
# picture; a cell painted with the mouse, one painted through the
# accessibility "press" action and the cells of a region fill, each renamed
# and announced as a change of its value and its name; the emoji picker's
# emoji by name, and its results told as they change, in the user's language
# (run again with LANG=de_DE.UTF-8: "Einhorn").
if [ -z "${TAVOLIN_IN_DBUS_SESSION:-}" ]; then
  exec env TAVOLIN_IN_DBUS_SESSION=1 dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
unset LC_ALL LC_MESSAGES
case "${LANG:=C.UTF-8}" in
  de_*) UNICORN=Einhorn ;;
  *) UNICORN=unicorn ;;
esac
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/atspi.log" 2>&1 &
BUS_PID=$!
sleep 0.5
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_app
trap 'kill $APP_PID $BUS_PID 2>/dev/null || true; kill $TAVOLIN_XVFB_PID 2>/dev/null || true; rm -rf "$WORK" "$XDG_CONFIG_HOME"' EXIT

/usr/bin/python3 - "$APP_PID" "$WIN" "$UNICORN" "$TOP" <<'PY' || fail "accessibility"
import subprocess, sys, time
import pyatspi
from gi.repository import GLib

pid, win, unicorn_name, top = int(sys.argv[1]), sys.argv[2], sys.argv[3], int(sys.argv[4])

def fail(message):
    sys.exit("FAIL: " + message)

app = None
for _ in range(100):
    desktop = pyatspi.Registry.getDesktop(0)
    app = next((a for a in desktop if a is not None and a.get_process_id() == pid), None)
    if app is not None:
        break
    time.sleep(0.1)
if app is None:
    fail("the program is not in the AT-SPI registry")

def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)

def find(name):
    for node in walk(app):
        if node.name == name:
            return node
    fail("nothing named %r; names seen: %s" % (name, [n.name for n in walk(app) if n.name][:40]))

palette = find("(Y) thumbs up")
if palette.getRoleName() != "push button":
    fail("palette box role %s" % palette.getRoleName())
cell = find("row 1, column 1: blank")
if cell.getRoleName() != "table cell":
    fail("grid box role %s" % cell.getRoleName())
if "Right click: pick" not in cell.description:
    fail("grid box description %r" % cell.description)
current = find("Current: :) smiling face")

events = []
def heard(event):
    events.append((event.type, event.source.name if event.source else None))
for kind in ("object:property-change:accessible-value", "object:property-change:accessible-name"):
    pyatspi.Registry.registerEventListener(heard, kind)

def click(x, y):
    subprocess.run(["xdotool", "mousemove", "--window", win, str(x), str(y + top), "click", "1"], check=True)
    time.sleep(0.3)

def act():
    click(8 + 24 * 4 + 10, 8 + 24 * 5 + 10)      # the palette's "(Y)"
    click(208 + 10, 8 + 10)                      # grid cell 0
    press = find("row 1, column 2: blank").queryAction()
    names = [press.getName(i) for i in range(press.nActions)]
    if "Press" not in names:
        fail("no press action among %s" % names)
    press.doAction(names.index("Press"))         # grid cell 1, as a screen reader would
    time.sleep(0.3)
    # Ctrl+click fills the blank region: every other cell, each announced.
    subprocess.run(["xdotool", "keydown", "ctrl", "mousemove", "--window", win, str(208 + 21 * 11 + 10),
                    str(top + 8 + 21 * 9 + 10), "click", "1", "keyup", "ctrl"], check=True)
    GLib.timeout_add(1500, lambda: pyatspi.Registry.stop())
    return False

GLib.timeout_add(300, act)
pyatspi.Registry.start()

painted = "row 1, column 1: (Y) thumbs up"
if cell.name != painted:
    fail("after painting, the cell reads %r" % cell.name)
if cell.queryValue().currentValue != 42:
    fail("the cell's value is %r, not palette entry 42" % cell.queryValue().currentValue)
find("row 1, column 2: (Y) thumbs up")
if current.name != "Current: (Y) thumbs up":
    fail("the current picture reads %r" % current.name)
for kind in ("object:property-change:accessible-value", "object:property-change:accessible-name"):
    if (kind, painted) not in events:
        fail("no %s for the painted cell; heard %s" % (kind, events))
filled = "row 10, column 12: (Y) thumbs up"
find(filled)
for kind in ("object:property-change:accessible-value", "object:property-change:accessible-name"):
    if (kind, filled) not in events:
        fail("no %s for a cell the region fill painted; heard %d events" % (kind, len(events)))

# The emoji picker: each emoji is read by its name, and the results read out
# as they change.
events.clear()
def search():
    click(300, 300)
    subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+period"], check=True)
    time.sleep(1.0)
    subprocess.run(["xdotool", "type", "--delay", "30", unicorn_name], check=True)
    GLib.timeout_add(1500, lambda: pyatspi.Registry.stop())
    return False
GLib.timeout_add(300, search)
pyatspi.Registry.start()
unicorn = find(unicorn_name)
if unicorn.getRoleName() != "list item":
    fail("the picker's unicorn is a %s" % unicorn.getRoleName())
said = "1 found, first: " + unicorn_name
if ("object:property-change:accessible-name", said) not in events:
    fail("the changed results were not told; heard %s" % events[-10:])
subprocess.run(["xdotool", "key", "--clearmodifiers", "Return"], check=True)
time.sleep(0.5)
if current.name != "Current: 🦄 unicorn":
    fail("after choosing, the current picture reads %r" % current.name)
print("heard %d changes" % len(events))
PY
import -window "$WIN" "$OUT/e2e-access$([ "$UNICORN" = Einhorn ] && echo -de).png"
echo "accessibility: ok"

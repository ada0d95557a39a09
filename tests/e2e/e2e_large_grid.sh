#!/usr/bin/env bash
# A grid of 30 by 30 in the real window: the file named on the command line
# opens at its size, wholly on the screen, a click paints the cell it lands on, Copy gives the 30
# rows to another program; the window made larger and the grid zoomed still
# paints where the pointer is; and a screen reader names a cell of it by its
# row and column, through the real AT-SPI registry on a private D-Bus session.
if [ -z "${TAVOLIN_IN_DBUS_SESSION:-}" ]; then
  exec env TAVOLIN_IN_DBUS_SESSION=1 dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/atspi.log" 2>&1 &
BUS_PID=$!
sleep 0.5
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# A 30 by 30 grid: a "(Y)" at the top left, every other cell ":D".
python3 -c '
import sys
codes = ["(Y)"] + [":D"] * 899
sys.stdout.buffer.write(("30x30\r\n" + "".join(c + "\r\n" for c in codes)).encode())' >big.tvl
start_app big.tvl
trap 'kill $APP_PID $BUS_PID 2>/dev/null || true; kill $TAVOLIN_XVFB_PID 2>/dev/null || true; rm -rf "$WORK" "$XDG_CONFIG_HOME"' EXIT
xdotool search --onlyvisible --name '^Warning$' >/dev/null 2>&1 && fail "a warning was shown"
[ "$(client_width)" = $((208 + 30 * 21 + 8)) ] || fail "client width $(client_width): the grid is not 30 wide"
read -r x y < <(xwininfo -id "$WIN" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
[ $((y + TOP + 8 + 30 * 21 + 161)) -le 1024 ] && [ $((x + 846)) -le 1280 ] || fail "the window at $x,$y does not fit the screen"

# expected FILE CELL...: the grid's text with "(L)" in each CELL.
expected() { python3 - "$@" <<'PY'
import sys
out, cells = sys.argv[1], {int(c) for c in sys.argv[2:]}
codes = ["(Y)"] + [":D"] * 899
for c in cells:
    codes[c] = "(L)"
open(out, "wb").write("".join("".join(codes[r * 30:(r + 1) * 30]) + "\r\n" for r in range(30)).encode())
PY
}

palette_box 0 5                                        # "(L)", column 0 of row 5
cell=$((20 * 30 + 25))                                 # row 21, column 26
click $((208 + 21 * 25 + 10)) $((8 + 21 * 20 + 10))
button copy
expected one $cell
expect_clipboard one

# Larger and zoomed in twice: cells of 31 pixels from the top left.
xdotool windowmove "$WIN" 0 0 windowsize "$WIN" 1200 1000   # all of it on the 1280 by 1024 screen
for _ in $(seq 1 30); do [ "$(client_width)" = 1200 ] && break; sleep 0.1; done
[ "$(client_width)" = 1200 ] || fail "the window could not be made 1200 wide"
sleep 0.3
xdotool mousemove --window "$WIN" 210 "$(ay 10)" keydown ctrl click 4 click 4 keyup ctrl
sleep 0.5
click $((208 + 31 * 29 + 15)) $((8 + 31 * 24 + 15))    # row 25, column 30
button copy
expected two $cell $((24 * 30 + 29))
expect_clipboard two
import -window "$WIN" "$OUT/e2e-large-grid.png"

/usr/bin/python3 - "$APP_PID" <<'PY' || fail "accessibility"
import sys, time
import pyatspi

pid = int(sys.argv[1])
app = None
for _ in range(100):
    app = next((a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.get_process_id() == pid), None)
    if app is not None:
        break
    time.sleep(0.1)
if app is None:
    sys.exit("FAIL: the program is not in the AT-SPI registry")

def tables(node):
    if node.getRoleName() == "table":
        yield node
    for child in node:
        if child is not None:
            yield from tables(child)

grid = next(tables(app), None)
if grid is None or grid.childCount != 900:
    sys.exit("FAIL: no table of 900 cells (%s)" % (grid.childCount if grid else None))
for index, name in ((0, "row 1, column 1: (Y) thumbs up"), (20 * 30 + 25, "row 21, column 26: (L) red heart"),
                    (899, "row 30, column 30: :D broad grin")):
    cell = grid.getChildAtIndex(index)
    if cell.name != name or cell.getRoleName() != "table cell":
        sys.exit("FAIL: cell %d reads %r (%s), not %r" % (index, cell.name, cell.getRoleName(), name))
table = grid.queryTable()
if (table.nRows, table.nColumns) != (30, 30):
    sys.exit("FAIL: the table has %d rows and %d columns" % (table.nRows, table.nColumns))
if table.getAccessibleAt(20, 25).name != "row 21, column 26: (L) red heart":
    sys.exit("FAIL: the table's cell at row 21, column 26 reads %r" % table.getAccessibleAt(20, 25).name)
print("named cells of a 30 by 30 grid, by index and by row and column")
PY
# A mosaic of a photograph at 30 by 30 ("Make from picture...", OK in its
# preview), shown at actual size in the window made for the grid: the text
# copied is the one of `--mosaic --size 30x30` with the preview's first-time
# choices (every emoji, solid ones preferred, people and skin-toned forms left
# out), and the README's screenshot.
xdotool windowsize "$WIN" $((208 + 30 * 21 + 8)) $((TOP + 8 + 30 * 21 + 161))
sleep 0.3
grid_box 0 30
xdotool key --clearmodifiers ctrl+0 ctrl+m
dialog_ready "Make from Picture"
xdotool type --delay 20 "$HERE/../../docs/mosaic-photo.jpg"
xdotool key Return
wait_gone "Make from Picture"
dialog_ready "Mosaic Preview"
sleep 0.5
xdotool key Return
wait_gone "Mosaic Preview"
xdotool mousemove --window "$WIN" 100 "$(ay 10)"   # the pointer off the grid
sleep 0.5
button copy
clipboard >mosaic.txt
# The same mosaic as the command line makes at that size.
"$APP" --mosaic "$HERE/../../docs/mosaic-photo.jpg" --size 30x30 --palette all --prefer-solid \
  --without people-body,skin-tones -o cli.tvl || fail "--mosaic --size 30x30 failed"
"$APP" --print cli.tvl >cli.txt
cmp mosaic.txt cli.txt || fail "the window's mosaic differs from --mosaic --size 30x30"
[ "$(wc -l <mosaic.txt)" = 30 ] || fail "the mosaic is not 30 rows"
import -window "$WIN" "$OUT/e2e-large-grid-mosaic.png"
echo "large grid: ok (screenshots in $OUT/e2e-large-grid.png, $OUT/e2e-large-grid-mosaic.png)"

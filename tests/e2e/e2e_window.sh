#!/usr/bin/env bash
# The window as a new user tries it: Tab from the first key press (into the
# Current: box, its text selected so that typing replaces it), right click
# picking so that the next left click paints, Shift+right click opening the
# grid menu, and ten whole output rows at 12 columns (a screenshot, and a
# pixel test on the rows' glyphs).
source "$(dirname "$0")/lib.sh"
start_app

# The output box has the focus at start. The first key, Tab, reaches the
# Current: box with its ":)" selected, so a typed Q replaces it: cell 11
# paints as "Q" (then undone).
xdotool key --clearmodifiers Tab
sleep 0.2
xdotool type Q
sleep 0.2
grid_box 11
button copy
python3 -c 'import sys; sys.stdout.write(":)"*11 + "Q\r\n" + (":)"*12 + "\r\n")*9)' >first
expect_clipboard first
xdotool key --clearmodifiers ctrl+z
sleep 0.2

# Three Tabs from the output box move the focus on and type nothing.
click 300 260
for _ in 1 2 3; do xdotool key --clearmodifiers Tab; sleep 0.1; done
button copy
uniform 12 >fresh
expect_clipboard fresh

palette_box 4 5          # "(Y)"
grid_box 0
palette_box 3 0          # ":D"
# Right click on the painted cell picks "(Y)"; the next left click paints with it.
xdotool mousemove --window "$WIN" $((208 + 10)) "$(ay 18)" click 3
sleep 0.3
grid_box 5
button copy
python3 -c 'import sys; sys.stdout.write("(Y)" + ":)"*4 + "(Y)" + ":)"*6 + "\r\n" + (":)"*12 + "\r\n")*9)' >picked
expect_clipboard picked

# Shift+right click opens the grid menu and picks nothing: one more visible
# window (the menu), gone after Escape; the next click still paints "(Y)".
windows() { xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | wc -l; }
before=$(windows)
xdotool mousemove --window "$WIN" $((208 + 21 * 2 + 10)) "$(ay 18)" keydown shift click 3 keyup shift
for _ in $(seq 1 30); do [ "$(windows)" -gt "$before" ] && break; sleep 0.1; done
[ "$(windows)" -gt "$before" ] || fail "Shift+right click opened no menu"
sleep 0.3                 # the menu takes the keyboard as it opens
xdotool key Escape
for _ in $(seq 1 30); do [ "$(windows)" -eq "$before" ] && break; sleep 0.1; done
[ "$(windows)" -eq "$before" ] || fail "Escape left the grid menu open"
grid_box 7
button copy
python3 -c 'import sys; sys.stdout.write("(Y)" + ":)"*4 + "(Y):)(Y)" + ":)"*4 + "\r\n" + (":)"*12 + "\r\n")*9)' >menu
expect_clipboard menu

# Ten whole rows in the output box (client 208,224, 252 by 145 pixels): ten
# bands of dark glyph pixels, the last as tall as the first, with light rows
# between it and the box's bottom edge.
xdotool mousemove --window "$WIN" 100 "$(ay 10)"   # the pointer off the box
sleep 0.3
import -window "$WIN" "$OUT/e2e-window-rows.png"
/usr/bin/python3 - "$OUT/e2e-window-rows.png" "$TOP" <<'PY' || fail "the output box does not show ten whole rows"
import sys
from PIL import Image
image = Image.open(sys.argv[1]).convert("L")
left, top, width, height = 208, 224 + int(sys.argv[2]), 252, 145
inside = image.crop((left + 2, top + 2, left + width - 2, top + height - 2))
w, h = inside.size
dark = [any(inside.getpixel((x, y)) < 110 for x in range(w)) for y in range(h)]
# The text ends at the scroll bar's top edge: the first grey line across the box.
bar = next((y for y in range(h) if all(150 <= inside.getpixel((x, y)) <= 230 for x in range(w // 4, 3 * w // 4))), h)
bands, start = [], None
for y in range(bar):
    if dark[y] and start is None:
        start = y
    if not dark[y] and start is not None:
        bands.append((start, y))
        start = None
if start is not None:
    bands.append((start, bar))
heights = [b - a for a, b in bands]
print("rows", len(bands), "heights", heights, "text area ends at", bar, file=sys.stderr)
ok = len(bands) == 10 and heights[-1] == heights[0] and bands[-1][1] < bar
sys.exit(0 if ok else 1)
PY

# Tab from the output box into the Current: box, the window long active,
# selects its "(Y)" too; the next click paints "Q". Shift+Tab back into it from
# the button after it selects it again.
click 300 260
xdotool key --clearmodifiers Tab
sleep 0.2
xdotool type Q
sleep 0.2
grid_box 9
click 300 260
xdotool key --clearmodifiers Tab Tab
sleep 0.2
xdotool key --clearmodifiers shift+Tab
sleep 0.2
xdotool type R
sleep 0.2
grid_box 10
button copy
python3 -c 'import sys; sys.stdout.write("(Y)" + ":)"*4 + "(Y):)(Y):)QR:)" + "\r\n" + (":)"*12 + "\r\n")*9)' >typed
expect_clipboard typed

# The window made larger and the grid zoomed: the buttons stay, the output
# box moves down with the window's bottom, Ctrl+plus and Ctrl+wheel over the
# grid make its cells 26, 31 then 40 pixels, and a click paints the cell it
# lands on.
xdotool windowsize "$WIN" 700 $((560 + TOP))
for _ in $(seq 1 30); do [ "$(client_width)" = 700 ] && break; sleep 0.1; done
[ "$(client_width)" = 700 ] || fail "the window could not be made 700 wide"
sleep 0.3
button clear
palette_box 4 5          # "(Y)"
grid_box 0
xdotool key --clearmodifiers ctrl+plus ctrl+plus
sleep 0.3
click $((208 + 31 * 5 + 15)) $((8 + 31 * 3 + 15))             # cell 41
xdotool mousemove --window "$WIN" 210 "$(ay 10)" keydown ctrl click 4 keyup ctrl   # over the corner: it stays put
sleep 0.3
click $((208 + 40 * 9 + 20)) $((8 + 40 * 2 + 20))             # cell 33
click 300 $((560 - 155 + 60))                                 # the output box, at the bottom now
button copy
python3 -c '
import sys
rows = [[":)"] * 12 for _ in range(10)]
for cell in (0, 41, 33):
    rows[cell // 12][cell % 12] = "(Y)"
sys.stdout.write("".join("".join(r) + "\r\n" for r in rows))' >zoomed
expect_clipboard zoomed
import -window "$WIN" "$OUT/e2e-window-zoomed.png"
echo "window: ok (screenshots in $OUT/e2e-window-rows.png, $OUT/e2e-window-zoomed.png)"

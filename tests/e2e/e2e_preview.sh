#!/usr/bin/env bash
# The mosaic preview of "Make from picture...": its crop frame dragged with the
# mouse to the photograph's left end, OK, and Copy read by xclip: the grid
# holds the mosaic of the cropped photograph, as `--mosaic --crop` makes it.
source "$(dirname "$0")/lib.sh"
classic_mosaics
start_app

# Red, green and blue thirds; the frame (of the grid's shape, 600 by 500)
# starts in the middle, over the green.
/usr/bin/python3 - "$WORK/thirds.png" <<'PY'
import sys
from PIL import Image
im = Image.new("RGB", (1200, 500))
for x0, colour in ((0, (220, 20, 30)), (400, (0, 200, 0)), (800, (20, 40, 220))):
    im.paste(colour, (x0, 0, x0 + 400, 500))
im.save(sys.argv[1])
PY
"$APP" --mosaic "$WORK/thirds.png" --crop 0,0,600,500 -o "$WORK/left.tvl" || fail "--mosaic --crop failed"
"$APP" --print "$WORK/left.tvl" >"$WORK/left.txt"
"$APP" --mosaic "$WORK/thirds.png" -o "$WORK/middle.tvl" || fail "--mosaic failed"
"$APP" --print "$WORK/middle.tvl" >"$WORK/middle.txt"
cmp -s "$WORK/left.txt" "$WORK/middle.txt" && fail "the crop makes no other mosaic"

grid_box 0
xdotool key --clearmodifiers ctrl+m
dialog_ready "Make from Picture"
xdotool type --delay 20 "$WORK/thirds.png"
xdotool key Return
wait_gone "Make from Picture"
PREVIEW=$(wait_window "Mosaic Preview")
dialog_ready "Mosaic Preview"
sleep 0.5
import -window "$PREVIEW" "$OUT/e2e-preview.png"

# Where the frame shows the green undimmed, in the window's left part (the
# mosaic is on the right).
read -r gx gy < <(/usr/bin/python3 - "$OUT/e2e-preview.png" <<'PY'
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
w, h = im.size
px = im.load()
xs, ys = [], []
for y in range(0, h, 2):
    for x in range(0, w * 35 // 100, 2):
        r, g, b = px[x, y]
        if g > 170 and r < 40 and b < 40:
            xs.append(x); ys.append(y)
if not xs:
    sys.exit("no green in the preview")
xs.sort(); ys.sort()
print(xs[len(xs) // 2], ys[len(ys) // 2])
PY
) || fail "no crop frame over the green in the preview"
echo "frame's middle at $gx,$gy"

# Dragged to the window's left edge, farther than the frame can go: it stops
# at the photograph's.
xdotool mousemove --window "$PREVIEW" "$gx" "$gy" mousedown 1
for x in $((gx * 3 / 4)) $((gx / 2)) $((gx / 4)) 0; do
  xdotool mousemove --window "$PREVIEW" "$x" "$gy"
  sleep 0.05
done
xdotool mouseup 1
sleep 0.5
import -window "$PREVIEW" "$OUT/e2e-preview-cropped.png"
xdotool key Return                      # OK
wait_gone "Mosaic Preview"
sleep 0.3
button copy
expect_clipboard "$WORK/left.txt"

# One undo step: Ctrl+Z brings the blank grid back.
grid_box 0                              # paints cell 0 ...
xdotool key --clearmodifiers ctrl+z     # ... undone
xdotool key --clearmodifiers ctrl+z     # and the mosaic
button copy
uniform 12 >"$WORK/blank.txt"
expect_clipboard "$WORK/blank.txt"
echo "preview: ok (screenshots in $OUT/e2e-preview.png and e2e-preview-cropped.png)"

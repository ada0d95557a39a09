#!/usr/bin/env bash
# Pictures and pastes through the real X clipboard: a named pipe given to
# "Make from picture..." is refused at once and the window goes on answering;
# Copy as picture, Copy as emoji and Copy each pasted back with Ctrl+V over a
# cleared grid give the same rows; a 12-megapixel JPEG photo of one colour
# becomes a mosaic of one emoticon; another program's pictures on the
# clipboard are read as picture files are, limits and all.
source "$(dirname "$0")/lib.sh"
classic_mosaics
start_app

# A pipe no program writes to: opening it to read would wait for ever.
mkfifo "$WORK/pipe.png"
grid_box 0                          # the focus on the grid
xdotool key --clearmodifiers ctrl+m
dialog_ready "Make from Picture"
xdotool type --delay 20 "$WORK/pipe.png"
start=$(date +%s%N)
xdotool key Return
wait_window "Warning" >/dev/null
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
echo "pipe refused after ${elapsed} ms"
dialog_ready "Warning"
xdotool key Return
wait_gone "Warning"

# The window answers: a pick and two cells, read back through Copy.
palette_box 4 5                     # "(Y)"
grid_box 1
palette_box 0 5                     # "(L)"
grid_box 13
button copy
python3 -c 'import sys; sys.stdout.write(":)(Y)" + ":)"*10 + "\r\n" + ":)(L)" + ":)"*10 + "\r\n" + (":)"*12 + "\r\n")*8)' >rows
expect_clipboard rows

# Copy as picture: a PNG of the grid at 2x for other programs.
grid_box 13                         # the focus on the grid again
xdotool key --clearmodifiers ctrl+shift+e
sleep 0.3
xclip -o -selection clipboard -t image/png >copied.png || fail "no picture on the clipboard"
python3 - <<'PY' || fail "the copied picture is no 528 by 440 PNG"
import struct
b = open("copied.png", "rb").read()
assert b[:8] == b"\x89PNG\r\n\x1a\n"
assert struct.unpack(">II", b[16:24]) == (528, 440)
PY
for copy in picture emoji text; do
  case $copy in
    picture) ;;                     # still on the clipboard
    emoji) xdotool key --clearmodifiers ctrl+shift+c; sleep 0.3 ;;
    text) button copy ;;
  esac
  button clear                      # the focus on a button: Ctrl+V still reaches the grid
  xdotool key --clearmodifiers ctrl+v
  if [ "$copy" = picture ]; then    # a picture opens the mosaic preview
    dialog_ready "Mosaic Preview"
    xdotool key Return
    wait_gone "Mosaic Preview"
  fi
  sleep 0.5
  button copy
  expect_clipboard rows
  [ "$copy" = text ] || { grid_box 13; }   # paints "(L)" again, where it was
done

# A large JPEG, read at an eighth of its size: one red everywhere.
/usr/bin/python3 -c 'import sys; from PIL import Image; Image.new("RGB", (4000, 3000), (220, 20, 30)).save(sys.argv[1], quality=85)' "$WORK/red.jpg"
grid_box 13
xdotool key --clearmodifiers ctrl+m
dialog_ready "Make from Picture"
xdotool type --delay 20 "$WORK/red.jpg"
xdotool key Return
wait_gone "Make from Picture"
dialog_ready "Mosaic Preview"       # OK as it opens
xdotool key Return
wait_gone "Mosaic Preview"
sleep 0.5
button copy
clipboard >"$WORK/clip" || fail "clipboard unreadable"
python3 - "$WORK/clip" <<'PY' || fail "the mosaic of a red photo is not one emoticon everywhere"
import sys
rows = open(sys.argv[1], "rb").read().split(b"\r\n")
assert rows[-1] == b"" and len(rows) == 11, rows
code = rows[0][: len(rows[0]) // 12]
assert code and code != b":)" and all(r == code * 12 for r in rows[:-1]), rows
print("mosaic of the red photo:", code.decode())
PY
# Another program's picture on the clipboard is read from its PNG bytes as a
# file is: a blue one becomes a mosaic of one emoticon; one whose header
# claims 13000 by 13000 pixels is refused with a warning at once.
/usr/bin/python3 -c 'import sys; from PIL import Image; Image.new("RGB", (600, 500), (20, 40, 220)).save(sys.argv[1])' "$WORK/blue.png"
xclip -selection clipboard -t image/png -i "$WORK/blue.png"
button clear
xdotool key --clearmodifiers ctrl+v
dialog_ready "Mosaic Preview"
xdotool key Return
wait_gone "Mosaic Preview"
sleep 0.5
button copy
clipboard >"$WORK/clip" || fail "clipboard unreadable"
python3 - "$WORK/clip" <<'PY' || fail "the pasted blue picture is not one emoticon everywhere"
import sys
rows = open(sys.argv[1], "rb").read().split(b"\r\n")
code = rows[0][: len(rows[0]) // 12]
assert len(rows) == 11 and code and code != b":)" and all(r == code * 12 for r in rows[:-1]), rows
print("mosaic of the pasted blue picture:", code.decode())
PY
cp "$WORK/clip" "$WORK/blue-rows"
python3 - "$WORK/huge.png" <<'PY'
import struct, sys, zlib
ihdr = b"IHDR" + struct.pack(">IIBBBBB", 13000, 13000, 8, 2, 0, 0, 0)
idat = b"IDAT" + zlib.compress(b"\0" * 39001 * 4)
png = b"\x89PNG\r\n\x1a\n"
for chunk in (ihdr, idat, b"IEND"):
    png += struct.pack(">I", len(chunk) - 4) + chunk + struct.pack(">I", zlib.crc32(chunk))
open(sys.argv[1], "wb").write(png)
PY
xclip -selection clipboard -t image/png -i "$WORK/huge.png"
button fill                         # the focus on a button; fills nothing, every cell is painted
xdotool key --clearmodifiers ctrl+v
wait_window "Warning" >/dev/null
dialog_ready "Warning"
xdotool key Return
wait_gone "Warning"
button copy
expect_clipboard "$WORK/blue-rows"
echo "pictures: ok"

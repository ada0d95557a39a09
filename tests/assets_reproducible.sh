#!/usr/bin/env bash
# The generator makes the committed pictures again byte for byte, and `file`
# reads each one as the size and depth the palette needs.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
/usr/bin/python3 "$src/tools/make_assets.py" --out "$out" --sheet "$out/sheet.png" >/dev/null
for f in palette_files.cmake palette_2x_files.cmake tavolin.ico tavolin-48.png; do
  cmp "$src/assets/$f" "$out/$f"
done
diff -r "$src/assets/palette" "$out/palette"
diff -r "$src/assets/hicolor" "$out/hicolor"
# Each picture in its format, and its double-size version (name@2x.bmp) at
# twice the width and height in the same depth.
for f in "$src"/assets/palette/*.bmp; do
  n=$(basename "$f" | cut -c1-2)
  case $n in
    02) size="20 22 8" ;; 21) size="21 22 8" ;;
    33) size="22 17 24" ;; 39) size="19 19 24" ;; *) size="19 19 8" ;;
  esac
  read -r w h bits <<<"$size"
  case $f in *@2x.bmp) w=$((2 * w)) h=$((2 * h)) ;; esac
  want="$w x $h x $bits"
  file "$f" | grep -q "PC bitmap, Windows 3.x format, $want" || { file "$f"; exit 1; }
done
[ "$(ls "$src"/assets/palette/*@2x.bmp | wc -l)" -eq 47 ]
file "$src/assets/tavolin.ico" | grep -q "1 icon, 32x32, 8 bits/pixel"
for n in 16 22 24 32 48 64 128 256; do
  file "$src/assets/hicolor/${n}x${n}/apps/net.vennaby.Tavolin.png" | grep -q "PNG image data, $n x $n,"
done
echo "assets: reproducible, 47 pictures, their 2x versions, the icon as specified and at every desktop size"

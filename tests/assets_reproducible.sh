#!/usr/bin/env bash
# The generator makes the committed pictures again byte for byte, and `file`
# reads each one as the size and depth the palette needs.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
/usr/bin/python3 "$src/tools/make_assets.py" --out "$out" --sheet "$out/sheet.png" >/dev/null
for f in palette_files.cmake tavolin.ico tavolin-48.png; do
  cmp "$src/assets/$f" "$out/$f"
done
diff -r "$src/assets/palette" "$out/palette"
diff -r "$src/assets/hicolor" "$out/hicolor"
for f in "$src"/assets/palette/*.bmp; do
  n=$(basename "$f" | cut -c1-2)
  case $n in
    02) want="20 x 22 x 8" ;; 21) want="21 x 22 x 8" ;;
    33) want="22 x 17 x 24" ;; 39) want="19 x 19 x 24" ;; *) want="19 x 19 x 8" ;;
  esac
  file "$f" | grep -q "PC bitmap, Windows 3.x format, $want" || { file "$f"; exit 1; }
done
file "$src/assets/tavolin.ico" | grep -q "1 icon, 32x32, 8 bits/pixel"
for n in 16 22 24 32 48 64 128 256; do
  file "$src/assets/hicolor/${n}x${n}/apps/net.vennaby.Tavolin.png" | grep -q "PNG image data, $n x $n,"
done
echo "assets: reproducible, 47 pictures, the icon as specified and at every desktop size"

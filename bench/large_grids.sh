#!/usr/bin/env bash
# Whole commands at large grids against their baselines, each pair in one run
# (bench/startup.py: interleaved rounds in a fresh random order, medians of
# the per-round ratios, peak resident memory from wait4):
#   mosaic100  --mosaic of a 12-megapixel JPEG at 100 by 100, against
#              djpeg -scale 1/8 of the same file
#   render4    --render --scale 4 of a 100 by 100 grid of every emoji,
#              against --scale 1
#   dark       --mosaic --palette all --background dark, against light
#   jpeg420    a 12 by 10 mosaic of a 12-megapixel 4:2:0 JPEG, and of the
#              same at 4:4:4, each against djpeg -scale 1/8 of its file
# The JPEGs are photograph-like (colour ramps with fine grey noise, quality
# 90, cjpeg), made here. With a second program (BEFORE, main's build, say)
# each command is also timed by it in the same rounds.
# Usage: bench/large_grids.sh [BUILD_DIR] [ROUNDS] [BEFORE]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
rounds=${2:-30}
before=${3:-}
command -v djpeg >/dev/null && command -v cjpeg >/dev/null || {
  echo "needs djpeg and cjpeg (apt-get install libjpeg-turbo-progs)" >&2; exit 1; }
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVOLIN_BENCH=ON >/dev/null
fi
cmake --build "$build" -j6 --target tavolin >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY
app=$build/tavolin
djpeg=$(command -v djpeg)
/usr/bin/python3 - "$work/photo.ppm" <<'EOF'
import random, sys
random.seed(12)
width, height = 4000, 3000
with open(sys.argv[1], "wb") as out:
    out.write(b"P6 %d %d 255\n" % (width, height))
    for y in range(height):
        noise = random.randbytes(width)
        out.write(bytes(v & 0xFF for x in range(width) for v in
                        (x // 16 + noise[x] % 24, y // 12 + noise[x] % 24, (x + y) // 28 + noise[x] % 24)))
EOF
cjpeg -quality 90 -sample 2x2 "$work/photo.ppm" >"$work/photo420.jpg"
cjpeg -quality 90 -sample 1x1 "$work/photo.ppm" >"$work/photo444.jpg"
"$app" --mosaic "$work/photo420.jpg" --size 100x100 --palette all -o "$work/grid100.tvl"

pairs() { # NAME COMMAND ...: the programs' runs, then BEFORE's
  local args=() name command
  while [ $# -gt 0 ]; do
    name=$1 command=$2
    shift 2
    args+=("$name=$command")
    if [ -n "$before" ] && [[ $command == "$app "* ]]; then
      args+=("$name-before=$before ${command#"$app "}")
    fi
  done
  /usr/bin/python3 bench/startup.py "$rounds" "${args[@]}"
}

echo "== --mosaic at 100 by 100 against djpeg -scale 1/8 (goal: at most 4x, 100 MB)"
pairs djpeg "$djpeg -scale 1/8 -outfile /dev/null $work/photo420.jpg" \
  mosaic100 "$app --mosaic $work/photo420.jpg --size 100x100 -o $work/m100.tvl"
echo "== --render --scale 4 against --scale 1 of 100 by 100 (goal: at most 2.5x, 120 MB)"
pairs scale1 "$app --render $work/grid100.tvl --scale 1 -o $work/r1.png" \
  scale4 "$app --render $work/grid100.tvl --scale 4 -o $work/r4.png"
echo "== every emoji on a dark background against light (goal: at most 1.2x)"
pairs light "$app --mosaic $work/photo420.jpg --palette all -o $work/light.tvl" \
  dark "$app --mosaic $work/photo420.jpg --palette all --background dark -o $work/dark.tvl"
echo "== a 12 by 10 mosaic of a 4:2:0 JPEG against djpeg -scale 1/8 (goal: at most 1.3x)"
pairs djpeg420 "$djpeg -scale 1/8 -outfile /dev/null $work/photo420.jpg" \
  mosaic420 "$app --mosaic $work/photo420.jpg -o $work/m420.tvl"
echo "== the same at 4:4:4"
pairs djpeg444 "$djpeg -scale 1/8 -outfile /dev/null $work/photo444.jpg" \
  mosaic444 "$app --mosaic $work/photo444.jpg -o $work/m444.tvl"

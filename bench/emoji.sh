#!/usr/bin/env bash
# Every emoji's figures (bench/README.md): start-up with the picker never
# opened against the same empty window as the README's start-up table, and
# against the program built from another source tree (BASELINE, a build
# folder holding bench/bench_startup_main, when given); the picker's cold
# open; a keystroke of its search; the first search in another language
# (its CLDR files read) and a search over every language's names; mosaics of a 12-megapixel JPEG from every
# emoji and from the palette, in the window's libraries and as whole
# commands (`tavolin --mosaic JPEG --palette all`, on light and on dark,
# against `--palette classic`, and against BASELINE's); the program's size.
# With BASELINE the picker's cold open is timed for both programs too.
#   bench/emoji.sh BUILD [BASELINE] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
baseline=${2:-}
rounds=${3:-60}
export TAVOLIN_OWN_XVFB=1
source tools/xvfb.sh
export XDG_CONFIG_HOME=$(mktemp -d)
jpeg=$(mktemp --suffix=.jpg)
out=$(mktemp -d)
trap 'kill $TAVOLIN_XVFB_PID 2>/dev/null || true; rm -rf "$XDG_CONFIG_HOME" "$jpeg" "$out"' EXIT

echo "== start-up and the picker's cold open ($rounds interleaved rounds)"
programs=("empty=$build/bench/bench_startup_empty" "tavolin=$build/bench/bench_startup_main")
[ -n "$baseline" ] && programs+=("baseline=$baseline/bench/bench_startup_main")
programs+=("picker=$build/bench/bench_startup_picker")
[ -n "$baseline" ] && programs+=("baseline-picker=$baseline/bench/bench_startup_picker")
/usr/bin/python3 bench/startup.py "$rounds" "${programs[@]}"

echo "== a 12-megapixel JPEG: smooth colour fields with fine noise, quality 90"
/usr/bin/python3 - "$jpeg" <<'PY'
import sys
from PIL import Image, ImageFilter
import random
random.seed(7)
small = Image.new("RGB", (40, 30))
small.putdata([(random.randrange(256), random.randrange(256), random.randrange(256)) for _ in range(40 * 30)])
image = small.resize((4000, 3000), Image.BICUBIC).filter(ImageFilter.GaussianBlur(40))
noise = Image.effect_noise((4000, 3000), 24).convert("RGB")
Image.blend(image, noise, 0.08).save(sys.argv[1], "JPEG", quality=90)
PY
echo "== the picker's keystrokes, the swatches, the mosaics (median of 10 interleaved repetitions)"
TAVOLIN_BENCH_JPEG=$jpeg "$build/bench/bench_emoji" --benchmark_repetitions=10 \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true 2>/dev/null | grep median

echo "== whole mosaic commands on the JPEG, no display ($((rounds / 3)) interleaved rounds)"
mosaic() { echo "$1 --mosaic $jpeg --palette $2 -o $out/$3.tvl"; }
commands=("classic=$(mosaic "$build/tavolin" classic classic)" "all=$(mosaic "$build/tavolin" all all)"
          "all-dark=$(mosaic "$build/tavolin" all all-dark) --background dark")
[ -n "$baseline" ] && commands+=("baseline-all=$(mosaic "$baseline/tavolin" all baseline)"
                                 "baseline-all-dark=$(mosaic "$baseline/tavolin" all baseline-dark) --background dark")
(unset DISPLAY WAYLAND_DISPLAY; /usr/bin/python3 bench/startup.py "$((rounds / 3))" "${commands[@]}")

echo "== size of the program (stripped)"
for b in "$build" ${baseline:+"$baseline"}; do
  strip -o "$jpeg.bin" "$b/tavolin" && echo "$b/tavolin: $(stat -c %s "$jpeg.bin") bytes"
  rm -f "$jpeg.bin"
done

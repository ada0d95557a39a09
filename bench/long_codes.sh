#!/usr/bin/env bash
# Whole-process times of --render for a grid of 120 codes of 8 KB each
# (typed text, flags, joined families, letters laden with marks, within the
# file's limits) against a plain grid of the same kinds, each code short
# enough to fit its cell: farm-bench, the two in turn, the median of the
# pair-by-pair ratios. A cell shapes only what can show of its code, so the
# long grid should cost at most twice the plain one.
# Usage: bench/long_codes.sh [BUILD_DIR] [RUNS]   (BUILD_DIR defaults to build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-21}
cmake --build "$build" -j6 --target tavolin >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY
/usr/bin/python3 - "$work" <<'PY'
import sys
kinds = ["Tavolin, a long typed code. ", "\U0001F1EB\U0001F1F7",
         "\U0001F468\u200d\U0001F469\u200d\U0001F467", "a\u0301\u0301\u0301"]
def code(kind, limit):  # numbered, so that no stretch repeats another
    c, n = "", 0
    while len((c + kind + str(n) + " ").encode()) <= limit:
        c, n = c + kind + str(n) + " ", n + 1
    return c or kind
for name, limit in (("long", 8192), ("plain", 48)):
    grid = ["0"] + [code(kinds[i % 4], limit) for i in range(120)]
    open(f"{sys.argv[1]}/{name}.tvl", "wb").write(("\r\n".join(grid) + "\r\n").encode())
PY
farm-bench -n "$runs" --vs "$build/tavolin --render $work/plain.tvl -o $work/plain.png" -- \
  "$build/tavolin" --render "$work/long.tvl" -o "$work/long.png"

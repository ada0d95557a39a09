#!/usr/bin/env bash
# Whole-process times of the batch commands (no display) against a program
# that only starts and ends an empty QCoreApplication: bench/startup.py, so
# interleaved rounds in a fresh random order, medians of per-round ratios.
# The same empty program linked with Qt Gui and Widgets shows what loading the
# window's libraries costs every process.
# Usage: bench/cli.sh [BUILD_DIR] [ROUNDS]   (BUILD_DIR defaults to build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
rounds=${2:-200}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVOLIN_BENCH=ON >/dev/null
fi
cmake --build "$build" -j6 --target tavolin bench_cli_empty bench_cli_linked >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY
app=$build/tavolin
# A full grid (120 codes, many different) made by the program itself.
"$app" --mosaic assets/tavolin-48.png -o "$work/grid.tvl"
/usr/bin/python3 bench/startup.py "$rounds" "empty=$build/bench/bench_cli_empty" \
  "linked=$build/bench/bench_cli_linked" \
  "--version=$app --version" "--print=$app --print $work/grid.tvl" \
  "--emoji=$app --print $work/grid.tvl --emoji" \
  "--render=$app --render $work/grid.tvl -o $work/grid.png" \
  "--mosaic=$app --mosaic assets/tavolin-48.png -o $work/mosaic.tvl"

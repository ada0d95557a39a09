#!/usr/bin/env bash
# Builds the benchmarks in Release and prints the figures of the README's
# performance table: the model and grid-file operations (Google Benchmark,
# medians of 10 repetitions), the mosaics' distance D (bench/likeness.sh),
# painting through the window under Xvfb against the idle window
# (bench/window.py pairs the interleaved repetitions), and
# whole-process start-up against an empty Qt window (bench/startup.py:
# interleaved whole-process runs, wall time and peak resident memory from
# wait4).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTAVOLIN_CORE_ONLY=OFF -DTAVOLIN_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)" --target bench_editor bench_gridfile bench_mosaic bench_window bench_startup_main bench_startup_empty \
  tavolin bench_startup_picker bench_emoji >/dev/null

reps=(--benchmark_repetitions=10 --benchmark_report_aggregates_only=true)
echo "== editor model (median)"
build-bench/bench/bench_editor "${reps[@]}" 2>/dev/null | grep median
echo "== grid files on $(df -T "${TMPDIR:-/tmp}" | awk 'NR==2 {print $2}') (median)"
build-bench/bench/bench_gridfile "${reps[@]}" 2>/dev/null | grep median
if [ -d /dev/shm ]; then
  echo "== grid files on tmpfs (median)"
  TAVOLIN_BENCH_DIR=/dev/shm build-bench/bench/bench_gridfile "${reps[@]}" 2>/dev/null | grep median
fi

echo "== mosaic from a 12-megapixel JPEG (median, repetitions interleaved)"
build-bench/bench/bench_mosaic "${reps[@]}" --benchmark_enable_random_interleaving=true 2>/dev/null | grep median

echo "== mosaics' distance D to three sets of photographs, beside the reference search (bench/likeness.sh)"
bench/likeness.sh

echo "== painting through the window under Xvfb (20 interleaved repetitions, medians)"
(export TAVOLIN_OWN_XVFB=1; source tools/xvfb.sh
 build-bench/bench/bench_window --benchmark_repetitions=20 --benchmark_enable_random_interleaving=true \
   --benchmark_format=json 2>/dev/null | /usr/bin/python3 bench/window.py)

echo "== start-up under Xvfb (80 interleaved rounds, each program until its window is painted)"
export TAVOLIN_OWN_XVFB=1
source tools/xvfb.sh
e=build-bench/bench/bench_startup_empty
/usr/bin/python3 bench/startup.py 80 "empty=$e" "one label=$e --label" "stock controls=$e --controls" \
  "tavolin=build-bench/bench/bench_startup_main"

echo "== start-up with a 100 by 100 grid of mixed codes (30 interleaved rounds)"
bench/startup_large.sh build-bench 30

echo "== batch commands, no display (200 interleaved rounds, whole processes)"
bench/cli.sh build-bench 200

echo "== every emoji: start-up with the picker never opened, its cold open and keystrokes, mosaics (bench/emoji.sh)"
bench/emoji.sh build-bench

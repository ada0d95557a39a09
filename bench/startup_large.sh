#!/usr/bin/env bash
# Start-up with a 100 by 100 grid of mixed codes (palette emoticons, emoji,
# flags, joined sequences, typed text) against an empty Qt window and the
# program with no file: bench/startup.py, whole processes under Xvfb,
# interleaved rounds, medians of the per-round ratios and peak memory. With
# BEFORE, another build's program (main's, say) runs in the same rounds.
# Every program gets an empty state folder of its own for the run, so that
# grids left unsaved by other runs (each offered, and its lock tried, at
# start) do not weigh on one build more than another.
# Usage: bench/startup_large.sh [BUILD_DIR] [ROUNDS] [BEFORE]   (defaults: build-bench, 30)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
rounds=${2:-30}
before=${3:-}
cmake --build "$build" -j6 --target bench_startup_main bench_startup_empty >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/state"
export XDG_STATE_HOME="$work/state"
/usr/bin/python3 - "$work/large.tvl" <<'PY'
import sys
codes = [":)", "(Y)", "\U0001F984", "\U0001F1EB\U0001F1F7", "\U0001F468\u200d\U0001F469\u200d\U0001F467",
         ":D", "\u2764\ufe0f", "hello", "\U0001F44D\U0001F3FD", "\U0001F332"]
cells = [codes[(i * 7 + i // 100) % len(codes)] for i in range(100 * 100)]
text = "100x100\r\n" + "\r\n".join(cells) + "\r\n"
open(sys.argv[1], "wb").write(text.encode())
PY
export TAVOLIN_OWN_XVFB=1
source tools/xvfb.sh
/usr/bin/python3 bench/startup.py "$rounds" "empty=$build/bench/bench_startup_empty" \
  "tavolin=$build/bench/bench_startup_main" "tavolin 100x100=$build/bench/bench_startup_main $work/large.tvl" \
  ${before:+"before=$before/bench/bench_startup_main" "before 100x100=$before/bench/bench_startup_main $work/large.tvl"}

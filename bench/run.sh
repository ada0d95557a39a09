#!/usr/bin/env bash
# Builds the benchmarks in Release and prints the figures of the README's
# performance table: the model and grid-file operations (Google Benchmark,
# medians of 10 repetitions), and whole-process start-up against an empty Qt
# window (hyperfine, side by side in one run; peak memory by /usr/bin/time).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
for p in hyperfine time; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || {
    sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get install -y -qq "$p" >/dev/null
  }
done
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTAVOLIN_CORE_ONLY=OFF -DTAVOLIN_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)" --target bench_editor bench_gridfile bench_mosaic bench_startup_main bench_startup_empty >/dev/null

reps=(--benchmark_repetitions=10 --benchmark_report_aggregates_only=true)
echo "== editor model (median)"
build-bench/bench/bench_editor "${reps[@]}" 2>/dev/null | grep median
echo "== grid files on $(df -T "${TMPDIR:-/tmp}" | awk 'NR==2 {print $2}') (median)"
build-bench/bench/bench_gridfile "${reps[@]}" 2>/dev/null | grep median
if [ -d /dev/shm ]; then
  echo "== grid files on tmpfs (median)"
  TAVOLIN_BENCH_DIR=/dev/shm build-bench/bench/bench_gridfile "${reps[@]}" 2>/dev/null | grep median
fi

echo "== mosaic from a 12-megapixel JPEG (median)"
build-bench/bench/bench_mosaic "${reps[@]}" 2>/dev/null | grep median

echo "== start-up under Xvfb"
export TAVOLIN_OWN_XVFB=1
source tools/xvfb.sh
hyperfine -N --warmup 5 --runs 40 --export-json build-bench/startup.json \
  -n empty build-bench/bench/bench_startup_empty \
  -n "one label" "build-bench/bench/bench_startup_empty --label" \
  -n tavolin build-bench/bench/bench_startup_main
peak() {
  for _ in 1 2 3 4 5; do /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; done | sort -n | sed -n 3p
}
e=$(peak build-bench/bench/bench_startup_empty)
l=$(peak build-bench/bench/bench_startup_empty --label)
t=$(peak build-bench/bench/bench_startup_main)
python3 - "$e" "$l" "$t" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open("build-bench/startup.json"))["results"]}
e, l, t = (r[k]["median"] for k in ("empty", "one label", "tavolin"))
pe, pl, pt = (int(x) for x in sys.argv[1:4])
print(f"start-up median: empty {e*1000:.1f} ms, one label {l*1000:.1f} ms ({l/e:.2f}x), "
      f"tavolin {t*1000:.1f} ms ({t/e:.2f}x)")
print(f"peak memory (median of 5): empty {pe/1024:.1f} MiB, one label +{(pl-pe)/1024:.2f} MiB, "
      f"tavolin +{(pt-pe)/1024:.2f} MiB")
PY

#!/usr/bin/python3
"""Copy for at 100 by 100 (bench_copy_for) of two builds, interleaved: each
round runs both programs in a fresh random order, each giving the median of
its repetitions; printed are the medians over the rounds and the median of
the per-round ratios NEW / BASE. Settings and state go to a folder of their
own, never the user's.

usage: bench/copy_for.py NEW_BENCH_COPY_FOR BASE_BENCH_COPY_FOR [ROUNDS]
"""
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile

new, base = sys.argv[1:3]
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 10
work = tempfile.mkdtemp(prefix="tavolin-copy-for-")
env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=os.path.join(work, "config"),
           XDG_STATE_HOME=os.path.join(work, "state"), XDG_RUNTIME_DIR=work)
env.pop("DISPLAY", None)


def run(program):
    out = subprocess.run([program, "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true",
                          "--benchmark_format=json"], env=env, check=True, capture_output=True, text=True).stdout
    return {b["run_name"]: b["real_time"] for b in json.loads(out)["benchmarks"] if b["aggregate_name"] == "median"}


times = {"new": [], "base": []}
for _ in range(rounds):
    order = [("new", new), ("base", base)]
    random.shuffle(order)
    for name, program in order:
        times[name].append(run(program))
for bench in times["new"][0]:
    n = [r[bench] for r in times["new"]]
    b = [r[bench] for r in times["base"]]
    ratios = sorted(x / y for x, y in zip(n, b))
    print(f"{bench}: new {statistics.median(n):.3f} ms, base {statistics.median(b):.3f} ms, "
          f"ratio {statistics.median(ratios):.3f} (rounds {ratios[0]:.3f} to {ratios[-1]:.3f})")

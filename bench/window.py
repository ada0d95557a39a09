#!/usr/bin/python3
"""Medians and ratios from bench_window's JSON output (read from stdin).

bench_window runs with random interleaving and repetitions, so each
repetition of a painting benchmark ran amid repetitions of its baseline (the
same window processing as many rounds of events with nothing to do). Each
painting repetition is paired with the baseline repetition of the same
index; the ratio of the pair and the time over the baseline are taken per
pair, and the medians reported; so is the ratio of each row-replacing run
to the full-rebuild run of the same index, and of each whole-grid command
(region fill, flip) to the 12-cell stroke of the same index. A benchmark run
at a 100 by 100 grid ("grid:100") is held against the same at 12 by 10
("grid:12"), repetition by repetition.
"""
import json
import statistics
import sys

BASELINE = {"BM_PaintCell/": "BM_Idle/1/", "BM_Stroke12": "BM_Idle/13/",
            "BM_FillRegionWholeGrid": "BM_Idle/1/", "BM_FlipLeftToRight": "BM_Idle/1/"}
# Whole-grid commands, each held against the 12-cell stroke of the same run.
STROKE = "BM_Stroke12/full_rebuild:0"


UNITS = {}


def unit(name):
    return UNITS.get(name, "us")


def main():
    runs = {}
    for b in json.load(sys.stdin)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        runs.setdefault(b["run_name"], {})[b.get("repetition_index", 0)] = b["real_time"]
        UNITS[b["run_name"]] = b.get("time_unit", "us")
    print(f"{'benchmark':<52} {'median':>10} {'baseline':>10} {'ratio':>8} {'over baseline':>14}")
    for name in sorted(runs):
        prefix = next((base for key, base in BASELINE.items() if name.startswith(key)), None)
        times = runs[name]
        median = statistics.median(times.values())
        small = runs.get(name.replace("grid:100/", "grid:12/"))
        if "grid:100/" in name and small:
            ratio = statistics.median(t / small[i] for i, t in times.items() if i in small)
            print(f"{name:<52} {median:>8.1f}{unit(name)} {statistics.median(small.values()):>8.1f}{unit(name)} "
                  f"{ratio:>7.2f}x the same at 12 by 10")
            continue
        if prefix is None:
            print(f"{name:<52} {median:>8.1f}{unit(name)}")
            continue
        base = runs[next(n for n in runs if n.startswith(prefix))]
        pairs = [(times[i], base[i]) for i in times if i in base]
        ratio = statistics.median(t / b for t, b in pairs)
        over = statistics.median(t - b for t, b in pairs)
        line = (f"{name:<52} {median:>8.1f}us {statistics.median(base.values()):>8.1f}us "
                f"{ratio:>7.0f}x {over:>12.1f}us")
        stroke = next((runs[n] for n in runs if n.startswith(STROKE)), None)
        if name.startswith(("BM_FillRegionWholeGrid", "BM_FlipLeftToRight")) and stroke:
            line += f"   {statistics.median(t / stroke[i] for i, t in times.items() if i in stroke):.2f}x the 12-cell stroke"
        full = runs.get(name.replace("full_rebuild:0", "full_rebuild:1"))
        if "full_rebuild:0" in name and full:
            line += f"   {statistics.median(t / full[i] for i, t in times.items() if i in full):.2f}x the full rebuild"
        print(line)


main()

#!/usr/bin/python3
"""Times whole start-up processes side by side.

Each round runs every program once, in a fresh random order, so that a change
in the machine's load falls on all of them alike. Reports per program the
median wall time, the median of its per-round ratio to the first program, the
median processor time (user and system, from wait4), and the median peak
resident memory (ru_maxrss) and its difference.

usage: startup.py ROUNDS NAME=COMMAND [NAME=COMMAND ...]
"""
import json
import os
import random
import shlex
import statistics
import sys
import time


def run(argv):
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ,
                         file_actions=[(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
                                       (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)])
    _, status, usage = os.wait4(pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{shlex.join(argv)} failed with status {status}")
    return elapsed, usage.ru_maxrss, usage.ru_utime + usage.ru_stime  # the peak in KiB on Linux


def main():
    rounds = int(sys.argv[1])
    programs = [arg.split("=", 1) for arg in sys.argv[2:]]
    times = {name: [] for name, _ in programs}
    peaks = {name: [] for name, _ in programs}
    cpus = {name: [] for name, _ in programs}
    for warmup in range(5):
        for _, command in programs:
            run(shlex.split(command))
    for _ in range(rounds):
        order = list(programs)
        random.shuffle(order)
        for name, command in order:
            elapsed, peak, cpu = run(shlex.split(command))
            times[name].append(elapsed)
            peaks[name].append(peak)
            cpus[name].append(cpu)
    base = programs[0][0]
    result = {}
    for name, _ in programs:
        ratios = [t / b for t, b in zip(times[name], times[base])]
        result[name] = {
            "median_ms": statistics.median(times[name]) * 1000,
            "ratio": statistics.median(ratios),
            "ratio_quartiles": statistics.quantiles(ratios, n=4)[::2],
            "cpu_ms": statistics.median(cpus[name]) * 1000,
            "cpu_over_ms": statistics.median(c - d for c, d in zip(cpus[name], cpus[base])) * 1000,
            "peak_mib": statistics.median(peaks[name]) / 1024,
            "peak_over_mib": statistics.median(p - q for p, q in zip(peaks[name], peaks[base])) / 1024,
        }
        r = result[name]
        print(f"{name:>10}: {r['median_ms']:6.1f} ms  {r['ratio']:.2f}x "
              f"(quartiles {r['ratio_quartiles'][0]:.2f}-{r['ratio_quartiles'][1]:.2f})  "
              f"processor {r['cpu_ms']:6.1f} ms (+{r['cpu_over_ms']:.1f})  "
              f"peak {r['peak_mib']:.1f} MiB (+{r['peak_over_mib']:.2f})")
    if os.environ.get("STARTUP_JSON"):
        with open(os.environ["STARTUP_JSON"], "w") as f:
            json.dump(result, f, indent=1)


main()

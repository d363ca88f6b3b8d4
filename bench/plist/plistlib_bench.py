#!/usr/bin/env python3
"""Times Python's plistlib on the archive that vyr7k-plist-bench wrote and
prints it beside that benchmark's figures, with the ratios.

usage: plistlib_bench.py ARCHIVE.plist BENCHMARK.json
"""
import json
import plistlib
import sys
import time

REPEATS = 3


def best_ms(work):
    best = None
    for _ in range(REPEATS):
        start = time.perf_counter()
        work()
        elapsed = (time.perf_counter() - start) * 1000.0
        best = elapsed if best is None else min(best, elapsed)
    return best


def benchmark_ms(report, name):
    """Median of the repetitions when there are several, else the one run."""
    runs = [b for b in report["benchmarks"] if b["run_name"].split("/")[0] == name]
    medians = [b for b in runs if b.get("aggregate_name") == "median"]
    pick = medians[0] if medians else runs[0]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1000.0}[pick["time_unit"]]
    return pick["real_time"] * scale


def main():
    archive, report_path = sys.argv[1], sys.argv[2]
    with open(archive, "rb") as f:
        data = f.read()
    with open(report_path) as f:
        report = json.load(f)

    value = plistlib.loads(data)
    py_read = best_ms(lambda: plistlib.loads(data))
    py_write = best_ms(lambda: plistlib.dumps(value, sort_keys=False))
    ours_read = benchmark_ms(report, "ourRead")
    lib_read = benchmark_ms(report, "libplistRead")
    ours_write = benchmark_ms(report, "ourWrite")

    print(f"archive: {len(data) / 1e6:.1f} MB")
    print(f"read   ours {ours_read:8.1f} ms   libplist {lib_read:8.1f} ms   plistlib {py_read:8.1f} ms")
    print(f"write  ours {ours_write:8.1f} ms                         plistlib {py_write:8.1f} ms")
    print(f"ours / libplist read:  {ours_read / lib_read:5.2f}x  (goal at most 1.5x)")
    print(f"plistlib / ours read:  {py_read / ours_read:5.2f}x  (goal at least 5x)")
    print(f"plistlib / ours write: {py_write / ours_write:5.2f}x")


if __name__ == "__main__":
    main()

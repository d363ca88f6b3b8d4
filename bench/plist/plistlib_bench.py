#!/usr/bin/env python3
"""Times Python's plistlib on the archive that vyr7k-plist-bench wrote and
prints it beside that benchmark's figures, with the ratios against the goals
and each read's peak of resident memory.

usage: plistlib_bench.py ARCHIVE.plist BENCHMARK.json
"""
import gc
import json
import plistlib
import sys
import time

REPEATS = 3


def status_kib(field):
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith(field):
                return int(line.split()[1])
    return 0


def reset_peak():
    try:
        with open("/proc/self/clear_refs", "w") as f:
            f.write("5")
    except OSError:
        pass


def best_ms_and_peak_mib(work):
    """Best time of the repeats, and the largest peak above the start."""
    best, peak = None, 0
    for _ in range(REPEATS):
        gc.collect()
        reset_peak()
        before = status_kib("VmRSS:")
        start = time.perf_counter()
        result = work()
        elapsed = (time.perf_counter() - start) * 1000.0
        peak = max(peak, status_kib("VmHWM:") - before)
        del result
        best = elapsed if best is None else min(best, elapsed)
    return best, peak / 1024.0


def benchmark(report, name):
    """Milliseconds (median of the repetitions, else the one run) and peak MiB."""
    runs = [b for b in report["benchmarks"] if b["run_name"].split("/")[0] == name]
    medians = [b for b in runs if b.get("aggregate_name") == "median"]
    pick = medians[0] if medians else runs[0]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1000.0}[pick["time_unit"]]
    return pick["real_time"] * scale, pick.get("peak_MiB", float("nan"))


def main():
    archive, report_path = sys.argv[1], sys.argv[2]
    with open(archive, "rb") as f:
        data = f.read()
    with open(report_path) as f:
        report = json.load(f)

    py_read, py_peak = best_ms_and_peak_mib(lambda: plistlib.loads(data))
    value = plistlib.loads(data)
    py_write, _ = best_ms_and_peak_mib(lambda: plistlib.dumps(value, sort_keys=False))
    pugi, pugi_peak = benchmark(report, "pugixmlParse")
    ours, ours_peak = benchmark(report, "ourRead")
    lib, lib_peak = benchmark(report, "libplistRead")
    model, model_peak = benchmark(report, "ourModelRead")
    ours_write, _ = benchmark(report, "ourWrite")

    print(f"archive: {len(data) / 2**20:.1f} MiB")
    print(f"{'read':32} {'ms':>9} {'peak MiB':>9}")
    for name, ms, peak in [("pugixml bare DOM parse", pugi, pugi_peak), ("ours into platform::Plist", ours, ours_peak),
                           ("libplist parse and free", lib, lib_peak), ("ours into the keyset model", model, model_peak),
                           ("plistlib", py_read, py_peak)]:
        print(f"{name:32} {ms:9.1f} {peak:9.1f}")
    print(f"write  ours {ours_write:8.1f} ms   plistlib {py_write:8.1f} ms")
    print(f"ours / pugixml read:     {ours / pugi:5.2f}x  (goal at most 1.5x)")
    print(f"plistlib / ours read:    {py_read / ours:5.2f}x  (goal at least 10x)")
    print(f"ours / libplist read:    {ours / lib:5.2f}x")
    print(f"ours / pugixml peak:     {ours_peak / pugi_peak:5.2f}x  (goal below 1x)")
    print(f"plistlib / ours write:   {py_write / ours_write:5.2f}x")


if __name__ == "__main__":
    main()

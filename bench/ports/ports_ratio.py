#!/usr/bin/env python3
"""Prints each message-port round trip of vyr7k-ports-bench beside the raw
socket ping-pong of the same payload, with the ratio.

usage: ports_ratio.py BENCHMARK.json
"""
import json
import sys

GOAL = 2.0


def medians(report, name):
    """Real time in ns by payload size: the median of the repetitions when
    there are several, else the one run."""
    picked = {}
    for b in report["benchmarks"]:
        parts = b["run_name"].split("/")
        if parts[0] != name or b.get("aggregate_name", "median") != "median":
            continue
        scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
        picked[int(parts[1])] = b["real_time"] * scale
    return picked


def size_text(size):
    if size >= 1 << 20:
        return f"{size >> 20} MiB"
    if size >= 1 << 10:
        return f"{size >> 10} KiB"
    return f"{size} B"


def main():
    with open(sys.argv[1]) as f:
        report = json.load(f)
    raw = medians(report, "BM_RawSocketPingPong")
    port = medians(report, "BM_MessagePortRoundTrip")
    for size in sorted(set(raw) & set(port)):
        ratio = port[size] / raw[size]
        print(f"round trip {size_text(size):>7}: port {port[size] / 1e3:9.1f} us   raw {raw[size] / 1e3:9.1f} us"
              f"   port / raw {ratio:5.2f}x  (goal at most {GOAL:.0f}x)")


if __name__ == "__main__":
    main()

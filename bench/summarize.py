"""Summarises a Google Benchmark JSON report of repeated runs: per benchmark the min, median and
max of the runs' real time, the median as a multiple of an anchor benchmark's median, and the
median of every user counter. Reads the report on stdin."""
import argparse
import json
import statistics
import sys

parser = argparse.ArgumentParser()
parser.add_argument("--anchor", help="benchmark whose median the others are compared with")
args = parser.parse_args()

report = json.load(sys.stdin)
runs = {}
for r in report["benchmarks"]:
    if r.get("run_type") != "iteration":
        continue
    runs.setdefault(r["run_name"], []).append(r)

KNOWN = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
         "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
         "aggregate_name", "aggregate_unit", "bytes_per_second", "label", "error_occurred",
         "error_message"}
UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def ns(r):
    return r["real_time"] * UNIT_NS[r["time_unit"]]


def fmt(v):
    if v >= 1e6:
        return f"{v / 1e6:,.2f} ms"
    if v >= 1e4:
        return f"{v / 1e3:,.1f} us"
    return f"{v:,.1f} ns"


anchor = statistics.median(ns(r) for r in runs[args.anchor]) if args.anchor in runs else None
print(f"{'case':34s} {'min':>11s} {'median':>11s} {'max':>11s} {'x anchor':>9s}  counters (median)")
for name, rs in runs.items():
    times = sorted(ns(r) for r in rs)
    med = statistics.median(times)
    ratio = f"{med / anchor:8.2f}x" if anchor else ""
    counters = {k: statistics.median(r[k] for r in rs) for k in rs[0] if k not in KNOWN}
    extra = "  ".join(f"{k}={v:g}" for k, v in counters.items())
    print(f"{name:34s} {fmt(times[0]):>11s} {fmt(med):>11s} {fmt(times[-1]):>11s} {ratio:>9s}  {extra}")
print(f"({len(next(iter(runs.values())))} runs each)")

#!/usr/bin/env python3
"""Prints the test time per CTest label and the five slowest cases.

Usage: test_times.py <ctest output log> <build folder>
The log is CTest's own output (the "Test #N: name ... Passed 1.23 sec" lines);
the labels come from `ctest --show-only=json-v1` in the build folder.
"""
import collections
import json
import re
import subprocess
import sys


def main() -> int:
    log_path, build = sys.argv[1], sys.argv[2]
    line = re.compile(r"Test\s+#\d+: (.+?) \.{3,}.*?([0-9.]+) sec")
    times = {}
    with open(log_path, encoding="utf-8", errors="replace") as log:
        for text in log:
            m = line.search(text)
            if m:
                times[m.group(1).strip()] = float(m.group(2))
    listing = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, capture_output=True, text=True, check=True)
    labels = {}
    for test in json.loads(listing.stdout).get("tests", []):
        for prop in test.get("properties", []):
            if prop.get("name") == "LABELS":
                labels[test["name"]] = prop.get("value", [])
    per_label = collections.defaultdict(lambda: [0.0, 0])
    for name, seconds in times.items():
        for label in labels.get(name, ["(none)"]):
            per_label[label][0] += seconds
            per_label[label][1] += 1
    print("test time per label (seconds, cases):")
    for label, (seconds, count) in sorted(per_label.items(), key=lambda kv: -kv[1][0]):
        print(f"  {label:<12} {seconds:8.1f} s {count:6d}")
    print("the five slowest cases:")
    for name, seconds in sorted(times.items(), key=lambda kv: -kv[1])[:5]:
        print(f"  {seconds:7.2f} s  {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

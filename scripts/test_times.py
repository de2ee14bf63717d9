#!/usr/bin/env python3
"""Prints the test time per CTest label, with its CTest tests and the
GoogleTest cases they ran, and the five slowest CTest tests.

Usage: test_times.py <ctest output log> <build folder>
The log is CTest's own output (the "Test #N: name ... Passed 1.23 sec" lines);
the labels come from `ctest --show-only=json-v1` in the build folder, the cases
from CTest's log of the run there (test_counts.py).
"""
import collections
import json
import re
import subprocess
import sys

from test_counts import passed_cases


def main() -> int:
    log_path, build = sys.argv[1], sys.argv[2]
    line = re.compile(r"Test\s+#\d+: (.+?) \.{3,}.*?([0-9.]+) sec")
    times = {}
    with open(log_path, encoding="utf-8", errors="replace") as log:
        for text in log:
            m = line.search(text)
            if m:
                times[m.group(1).strip()] = float(m.group(2))
    # Read before `ctest --show-only` below writes a new, empty log of the run.
    cases = passed_cases(build)
    listing = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, capture_output=True, text=True, check=True)
    labels = {}
    for test in json.loads(listing.stdout).get("tests", []):
        for prop in test.get("properties", []):
            if prop.get("name") == "LABELS":
                labels[test["name"]] = prop.get("value", [])
    per_label = collections.defaultdict(lambda: [0.0, 0, 0])
    for name, seconds in times.items():
        for label in labels.get(name, ["(none)"]):
            per_label[label][0] += seconds
            per_label[label][1] += 1
            per_label[label][2] += cases.get(name) or 0
    print("test time per label (seconds, CTest tests, GoogleTest cases they passed):")
    for label, (seconds, tests, case_count) in sorted(per_label.items(), key=lambda kv: -kv[1][0]):
        print(f"  {label:<12} {seconds:8.1f} s {tests:6d} tests {case_count:6d} cases")
    print("the five slowest CTest tests:")
    for name, seconds in sorted(times.items(), key=lambda kv: -kv[1])[:5]:
        print(f"  {seconds:7.2f} s  {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

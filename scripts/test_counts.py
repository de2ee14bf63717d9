#!/usr/bin/env python3
"""Counts what the last CTest run of each build folder passed: CTest tests and
the GoogleTest cases they ran, apart (a program of quick cases is one CTest
test of hundreds of cases; the cases that wait on a line are one test each).

Usage: test_counts.py <build folder>...
Prints one line: <CTest tests passed> <GoogleTest cases passed> <passed CTest
tests that are not GoogleTest programs>. The counts come from CTest's own log
of the run (Testing/Temporary/LastTest.log), which keeps every test's output:
a GoogleTest program ends it with "[  PASSED  ] N tests.".
"""
import os
import re
import sys

TEST_START = re.compile(r"^\d+/\d+ Test: (.+)$")
CASES_PASSED = re.compile(r"^\[  PASSED  \] (\d+) tests?\.")


def passed_cases(build: str) -> dict:
    """The passed CTest tests of the folder's last run, each with the number of
    GoogleTest cases it passed (None: no GoogleTest program)."""
    path = os.path.join(build, "Testing", "Temporary", "LastTest.log")
    passed = {}
    name = None
    cases = None
    in_output = False
    any_test = False
    with open(path, encoding="utf-8", errors="replace") as log:
        for line in log:
            line = line.rstrip("\n")
            start = TEST_START.match(line)
            if start and not in_output:
                name, cases = start.group(1), None
                any_test = True
            elif name is None:
                continue
            elif line == "Output:":
                in_output = True
            elif in_output:
                if line.endswith("<end of output>"):
                    in_output = False
                    line = line[: -len("<end of output>")]
                count = CASES_PASSED.match(line)
                if count:
                    cases = (cases or 0) + int(count.group(1))
            elif line == "Test Passed.":
                passed[name] = cases
                name = None
            elif line in ("Test Failed.", "Test Skipped.", "Test Not Run."):
                name = None
    if not any_test:
        raise SystemExit(f"test_counts: {path} holds no test run")
    return passed


def main() -> int:
    tests = cases = others = 0
    for build in sys.argv[1:]:
        for count in passed_cases(build).values():
            tests += 1
            if count is None:
                others += 1
            else:
                cases += count
    print(tests, cases, others)
    return 0


if __name__ == "__main__":
    sys.exit(main())

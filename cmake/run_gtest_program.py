#!/usr/bin/env python3
"""Runs a GoogleTest program whole, as one CTest test, and passes it only when
every case it lists ran and passed.

Usage: run_gtest_program.py <program> [<argument>...]

The program's output goes through as it comes. The test fails when the program
fails, when a case was skipped or disabled (GoogleTest counts a skip as no
failure, so it would pass unseen), and when the program ended before its own
report: a case that ends the process, even with status 0, would otherwise hide
every later case. What ran is read from the program's JSON report, written at
its end, and compared with its listing (--gtest_list_tests).
"""
import ctypes
import json
import os
import signal
import subprocess
import sys
import tempfile

RUN_MARK = "[ RUN      ] "
ENDED_MARKS = ("[       OK ] ", "[  FAILED  ] ", "[  SKIPPED ] ")


LIBC = ctypes.CDLL(None, use_errno=True)
PR_SET_PDEATHSIG = 1


def die_with_parent() -> None:
    # The case program ends with this runner, also when CTest kills the
    # runner at the test's time-out.
    LIBC.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def listed_cases(command: list, folder: str) -> list:
    # The listing is read from GoogleTest's JSON form: the plain one prints
    # each parameter after the case's name, and a parameter may hold line
    # breaks or '#'.
    listing_path = os.path.join(folder, "listing.json")
    listing = subprocess.run(command + ["--gtest_list_tests", f"--gtest_output=json:{listing_path}"],
                             capture_output=True, text=True, errors="replace", check=False,
                             preexec_fn=die_with_parent)
    if listing.returncode != 0 or not os.path.exists(listing_path):
        sys.stdout.write(listing.stdout + listing.stderr)
        raise SystemExit(f"run_gtest_program: listing the cases failed (status {listing.returncode})")
    with open(listing_path, encoding="utf-8") as listed:
        data = json.load(listed)
    return [f"{suite['name']}.{case['name']}" for suite in data.get("testsuites", [])
            for case in suite.get("testsuite", [])]


def reported_cases(report_path: str) -> dict:
    """Each case of the report with how it ended: passed, failed, skipped or disabled."""
    with open(report_path, encoding="utf-8") as report:
        data = json.load(report)
    outcome = {}
    for suite in data.get("testsuites", []):
        for case in suite.get("testsuite", []):
            name = f"{suite['name']}.{case['name']}"
            if case.get("status") != "RUN":
                outcome[name] = "disabled"
            elif case.get("failures"):
                outcome[name] = "failed"
            elif case.get("result") == "SKIPPED":
                outcome[name] = "skipped"
            else:
                outcome[name] = "passed"
    return outcome


def main() -> int:
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    command = sys.argv[1:]
    with tempfile.TemporaryDirectory(prefix="gtest-report-") as folder:
        listed = listed_cases(command, folder)
        report_path = os.path.join(folder, "report.json")
        program = subprocess.Popen(command + [f"--gtest_output=json:{report_path}"], stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
        running = None
        for raw in program.stdout:
            line = raw.decode("utf-8", errors="replace")
            sys.stdout.write(line)
            sys.stdout.flush()
            if line.startswith(RUN_MARK):
                running = line[len(RUN_MARK):].strip()
            elif line.startswith(ENDED_MARKS):
                running = None
        status = program.wait()
        if status < 0:
            print(f"run_gtest_program: the program was ended by signal {-status}"
                  + (f" in the case {running}" if running else ""))
            return 1
        if not os.path.exists(report_path):
            print(f"run_gtest_program: the program ended (status {status}) before its report"
                  + (f", in the case {running}" if running else "")
                  + "; the cases after it did not run")
            return 1
        outcome = reported_cases(report_path)

    counts = {kind: sum(1 for o in outcome.values() if o == kind) for kind in ("passed", "failed", "skipped", "disabled")}
    missing = [name for name in listed if name not in outcome]
    print(f"run_gtest_program: {len(listed)} cases listed, {len(outcome) - counts['disabled']} ran: "
          f"{counts['passed']} passed, {counts['failed']} failed, {counts['skipped']} skipped, "
          f"{counts['disabled']} disabled")
    bad = False
    for kind in ("skipped", "disabled"):
        names = sorted(name for name, o in outcome.items() if o == kind)
        if names:
            bad = True
            print(f"run_gtest_program: {kind}, so not passed: " + ", ".join(names))
    if missing:
        bad = True
        print("run_gtest_program: listed but not in the report: " + ", ".join(missing))
    if status != 0:
        print(f"run_gtest_program: the program ended with status {status}")
        return status
    return 1 if bad or counts["failed"] else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Samples the machine's load while the test run goes on, and sums it up.

  load_monitor.py watch LOG STAGEFILE   samples once a second until killed
  load_monitor.py summary LOG           the heaviest load of each stage

Each sample: the time, the stage named in STAGEFILE, the 1-minute load
average, and the tasks (threads) ready to run at that moment: all of them,
and those of the ordinary scheduling classes, which compete with the tests'
own threads for the cores (a task of the idle class runs only on a core that
nothing else wants).
"""
import os
import sys
import time

IDLE_POLICY = 5  # SCHED_IDLE


def runnable_tasks():
    everyone = ordinary = 0
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            tasks = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for tid in tasks:
            try:
                with open(f"/proc/{pid}/task/{tid}/stat", "rb") as f:
                    stat = f.read().decode("ascii", "replace")
            except OSError:
                continue
            # The fields after the command name, which may hold spaces.
            fields = stat[stat.rfind(")") + 2:].split()
            if not fields or fields[0] != "R":
                continue
            everyone += 1
            # Field 41 of the whole line (policy) is field 39 after the name.
            if len(fields) > 38 and int(fields[38]) != IDLE_POLICY:
                ordinary += 1
    return everyone, ordinary


def watch(log, stage_file):
    with open(log, "a", buffering=1) as out:
        while True:
            try:
                with open(stage_file) as f:
                    stage = f.read().strip() or "-"
            except OSError:
                stage = "-"
            with open("/proc/loadavg") as f:
                load1 = f.read().split()[0]
            everyone, ordinary = runnable_tasks()
            # The sampler itself is one ordinary task ready to run.
            out.write(f"{time.time():.1f} {stage} {load1} {everyone} {max(0, ordinary - 1)}\n")
            time.sleep(1.0)


def summary(log):
    stages = {}
    order = []
    with open(log) as f:
        for line in f:
            parts = line.split()
            if len(parts) < 5:
                continue
            # The stage's name may hold spaces: it is what stands between the time and the counts.
            stage = " ".join(parts[1:-3])
            load1, everyone, ordinary = parts[-3:]
            if stage not in stages:
                order.append(stage)
                stages[stage] = {"n": 0, "load1": 0.0, "ready": 0, "ordinary": 0, "ordinary_sum": 0}
            s = stages[stage]
            s["n"] += 1
            s["load1"] = max(s["load1"], float(load1))
            s["ready"] = max(s["ready"], int(everyone))
            s["ordinary"] = max(s["ordinary"], int(ordinary))
            s["ordinary_sum"] += int(ordinary)
    cores = os.cpu_count() or 1
    print(f"load at its heaviest, by stage ({cores} cores; 1-minute load average, then the threads ready to run"
          " at once: all, and those of the ordinary classes, at most and on average):")
    for stage in order:
        s = stages[stage]
        mean = s["ordinary_sum"] / s["n"] if s["n"] else 0
        print(f"  {stage:<22} load {s['load1']:5.1f}   ready {s['ready']:3d}   ordinary {s['ordinary']:3d}"
              f" (mean {mean:4.1f})")


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "watch":
        watch(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "summary":
        summary(sys.argv[2])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())

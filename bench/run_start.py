#!/usr/bin/python3
"""How long a later start of scripts/run.sh takes to reach the status strip.

Runs inside the desktop session (scripts/desktop-session.sh), after a first
scripts/run.sh installed and built everything. Each start has folders of its own
(default settings) and ends with SIGTERM once its strip is shown. Also times the
script's steps on their own: the package check (scripts/bootstrap.sh run), the
build check (scripts/main-tree.sh with the program's targets) and the program
alone from its start to the strip.

Usage: run_start.py --root CLONE [--starts 10] [--json FILE]
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from application_cost import Home, LoggedProcess  # noqa: E402

GOAL = 2.0  # seconds from the command to the strip on screen


def to_strip(argv):
    """Seconds from starting argv to its window log's "status strip shown"."""
    home = Home()
    app = LoggedProcess(argv, home.env)
    try:
        return app.wait_line("status strip shown", timeout=120) - app.started
    finally:
        app.stop()
        home.remove()


def run_time(argv):
    started = time.monotonic()
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.monotonic() - started


def summary(values):
    return {"median": statistics.median(values), "min": min(values), "max": max(values), "all": values}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--starts", type=int, default=10)
    parser.add_argument("--json")
    args = parser.parse_args()
    run = os.path.join(args.root, "scripts", "run.sh")
    program = os.path.join(args.root, "build", "main", "Rezavodi", "Rezavodi")

    steps = {"scripts/run.sh to the strip": [], "package check": [], "build check": [],
             "program to the strip": []}
    for _ in range(args.starts):  # interleaved, so a slow moment of the machine touches every figure
        steps["scripts/run.sh to the strip"].append(to_strip(["bash", run]))
        steps["package check"].append(run_time(["bash", os.path.join(args.root, "scripts", "bootstrap.sh"), "run"]))
        steps["build check"].append(run_time(["bash", os.path.join(args.root, "scripts", "main-tree.sh"),
                                              "--target", "Rezavodi", "--target", "rezavodi-interface"]))
        steps["program to the strip"].append(to_strip([program]))

    report = {name: summary(values) for name, values in steps.items()}
    with open("/proc/loadavg") as f:
        report["loadAverage"] = f.read().split()[0]
    print("%d starts, load average %s" % (args.starts, report["loadAverage"]))
    print("%-28s %8s %8s %8s" % ("", "median", "min", "max"))
    for name, figures in report.items():
        if name != "loadAverage":
            print("%-28s %7.3fs %7.3fs %7.3fs" % (name, figures["median"], figures["min"], figures["max"]))
    whole = report["scripts/run.sh to the strip"]["median"]
    print("goal: under %.1f s from scripts/run.sh to the strip: %s" % (GOAL, "met" if whole < GOAL else "NOT met"))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(report, f, indent=2)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Writes Rezavodi/interface-code-order.ld: the functions of the interface module
that run with the panel closed, with it open and with the desktop widget shown,
so that the link puts them side by side ahead of the rest of its code.

The kernel maps a library's code in blocks of 64 kB around each page that runs,
so a few hundred functions spread over the whole module keep nearly all of it
resident; packed together they fill a fraction of those blocks.

Runs inside the desktop session (scripts/desktop-session.sh) with valgrind's
callgrind, which lists every function a run executed. Each case starts the
program with folders of its own, waits for its first readings (and the panel or
the widget), lets it run a few seconds and ends it. The functions of the closed
panel come first, then those only the open panel runs, then the widget's.

Usage: interface_code_order.py --program build/main/Rezavodi/Rezavodi [--out FILE]
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from application_cost import Home, LoggedProcess, strip_centre, x  # noqa: E402

MODULE = "rezavodi-interface.so"
SLOW = 240  # seconds for any one step under callgrind


def executed(program, case, folder):
    """The demangled names of the module's functions that one case executed."""
    settings = {"overlay": {"isEnabled": True}} if case == "widget" else None
    home = Home(settings)
    out = os.path.join(folder, case + ".callgrind")
    app = LoggedProcess(["valgrind", "--tool=callgrind", "--dump-instr=no", "--compress-strings=no",
                         "--callgrind-out-file=" + out, program], home.env)
    try:
        app.wait_line("status items show first readings", timeout=SLOW)
        if case == "widget":
            app.wait_line("desktop widget shown", timeout=SLOW)
        if case == "panel":
            cx, cy = strip_centre(app.process.pid)
            clicked = time.monotonic()
            x("mousemove", str(cx), str(cy), "click", "1")
            app.wait_line("panel shown", after=clicked, timeout=SLOW)
        time.sleep(6)  # a few refreshes: values roll, charts move
    finally:
        app.stop()
        home.remove()
    names = set()
    in_module = False
    with open(out, errors="replace") as f:
        for line in f:
            if line.startswith("ob="):
                in_module = line.rstrip().endswith(MODULE)
            elif line.startswith("fn=") and in_module:
                names.add(line[3:].rstrip())
    return names


def symbols(module):
    """The module's functions: demangled name to the names its sections carry."""
    demangled = subprocess.run(["nm", "-C", "--defined-only", module], capture_output=True, text=True,
                               check=True).stdout.splitlines()
    raw = subprocess.run(["nm", "--defined-only", module], capture_output=True, text=True,
                         check=True).stdout.splitlines()
    table = {}
    for shown, mangled in zip(demangled, raw):
        shown_fields = shown.split(" ", 2)
        raw_fields = mangled.split(" ", 2)
        if len(shown_fields) == 3 and shown_fields[1] in "tTwW":
            table.setdefault(shown_fields[2], set()).add(raw_fields[2])
    return table


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--out", default=os.path.join(root, "Rezavodi", "interface-code-order.ld"))
    args = parser.parse_args()
    module = os.path.join(os.path.dirname(os.path.abspath(args.program)), MODULE)
    table = symbols(module)
    order, seen = [], set()
    with tempfile.TemporaryDirectory(prefix="rezavodi-order.") as folder:
        for case in ("default", "panel", "widget"):
            names = executed(args.program, case, folder)
            mangled = sorted({m for name in names for m in table.get(name, ())} - seen)
            print("%s: %d functions, %d new" % (case, len(names), len(mangled)), file=sys.stderr)
            order += mangled
            seen.update(mangled)
    with open(args.out, "w") as f:
        f.write("/* Made by bench/interface_code_order.py: the interface module's functions that\n"
                "   run with the panel closed, open and with the desktop widget shown, placed\n"
                "   ahead of the rest of its code. A name that no longer exists is passed over. */\n")
        f.write("SECTIONS {\n  .text.running : {\n")
        for name in order:
            f.write("    *(.text.%s)\n" % name)
        f.write("  }\n}\nINSERT BEFORE .text;\n")
    print("%d functions written to %s" % (len(order), args.out), file=sys.stderr)


if __name__ == "__main__":
    main()

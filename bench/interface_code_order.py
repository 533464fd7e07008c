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
       interface_code_order.py --self-check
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
UNKNOWN_OBJECT = "???"  # callgrind's name for an object it cannot tell
SLOW = 240  # seconds for any one step under callgrind
CASES = ("default", "panel", "widget")  # the closed panel's functions first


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
    with open(out, errors="replace") as f:
        return module_functions(f)


def module_functions(lines):
    """The names of the functions callgrind's output (lines) gives under the module.

    Callgrind names a function's object only when the function lies in that
    object's .text section: the functions an earlier list placed in .text.running
    come under ob=??? (unknown), with their names. Those count too, and the
    caller keeps only the names the module defines."""
    names = set()
    in_module = False
    for line in lines:
        if line.startswith("ob="):
            shown = line[3:].rstrip()
            in_module = shown.endswith(MODULE) or shown == UNKNOWN_OBJECT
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


def placed(cases, table, log=None):
    """The section names in the order they are placed: each case's functions the
    module defines, those of an earlier case not again. cases: (case, names)."""
    order, seen = [], set()
    for case, names in cases:
        mangled = sorted({m for name in names for m in table.get(name, ())} - seen)
        if log:
            print("%s: %d functions, %d new" % (case, len(names), len(mangled)), file=log)
        order += mangled
        seen.update(mangled)
    return order


def self_check():
    """What is read from callgrind's output of a module placed by an earlier list."""
    output = """\
ob=/build/Rezavodi/rezavodi-interface.so
fn=corvane::Strip::paint()
ob=???
fn=corvane::Engine::sample()
fn=0x0000000000046380
ob=/usr/lib/x86_64-linux-gnu/libQt6Core.so.6
fn=QString::~QString()
cfn=corvane::Engine::sample()
ob=???
fn=corvane::Panel::open()
""".splitlines(keepends=True)
    table = {"corvane::Strip::paint()": {"_ZN7corvane5Strip5paintEv"},
             "corvane::Engine::sample()": {"_ZN7corvane6Engine6sampleEv"},
             "corvane::Panel::open()": {"_ZN7corvane5Panel4openEv"},
             "QString::~QString()": {"_ZN7QStringD1Ev", "_ZN7QStringD2Ev"}}
    read = module_functions(output)
    checks = [
        ("the module's own and the unknown object's functions, no other library's", read,
         {"corvane::Strip::paint()", "corvane::Engine::sample()", "0x0000000000046380", "corvane::Panel::open()"}),
        ("only names the module defines, each case's new ones after the earlier case's",
         placed([("default", read - {"corvane::Panel::open()"}), ("panel", read)], table),
         ["_ZN7corvane5Strip5paintEv", "_ZN7corvane6Engine6sampleEv", "_ZN7corvane5Panel4openEv"]),
    ]
    failed = [(what, got, want) for what, got, want in checks if got != want]
    for what, got, want in failed:
        print("self-check: %s: got %r, want %r" % (what, got, want))
    print("self-check: %d passed, %d failed" % (len(checks) - len(failed), len(failed)))
    return not failed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--self-check", action="store_true", help="check what is read from callgrind's output and end")
    parser.add_argument("--program")
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--out", default=os.path.join(root, "Rezavodi", "interface-code-order.ld"))
    args = parser.parse_args()
    if args.self_check:
        sys.exit(0 if self_check() else 1)
    if not args.program:
        parser.error("--program is required")
    module = os.path.join(os.path.dirname(os.path.abspath(args.program)), MODULE)
    table = symbols(module)
    with tempfile.TemporaryDirectory(prefix="rezavodi-order.") as folder:
        order = placed([(case, executed(args.program, case, folder)) for case in CASES], table,
                       sys.stderr)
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

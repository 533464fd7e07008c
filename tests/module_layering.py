#!/usr/bin/python3
"""Checks that every module includes only what it builds on.

Reads the modules and the modules each builds on from the corvane_module lines
of CorvaneKit/CMakeLists.txt and CorvaneUI/CMakeLists.txt (CorvaneKit, as a
dependency, stands for every module of the core library), then every #include
"…" of every source and header in a module's folder, subfolders included. An
include of another module's header is allowed when the including module builds
on that module, directly or through others. The compiler does not catch the
rest: a module's headers reach every include path, and a missing library only
shows when a program links both.

Also: a module listed before a module it builds on (corvane_module drops such a
dependency without a word), a dependency on a module that does not exist, and a
dependency or include between surfaces that stand side by side and know nothing
of each other (PEERS).

Prints each fault as FILE:LINE: what, and exits 1 when there is any.
    module_layering.py [--root REPOSITORY]
"""
import argparse
import os
import re
import sys

LISTS = ("CorvaneKit/CMakeLists.txt", "CorvaneUI/CMakeLists.txt")
# Surfaces that stand side by side: none may build on another, even through a
# dependency the lists would allow. What two of them share goes into a module
# below both.
PEERS = ({"MenuBar", "Panel", "DesktopWidget"},)

MODULE_CALL = re.compile(r"^\s*corvane_module\(\s*(\w+)([^)]*)\)", re.MULTILINE)
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_modules(root):
    """[(name, library folder, [dependency names], list file, line)] in the order listed."""
    modules = []
    for listed in LISTS:
        path = os.path.join(root, listed)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        library = os.path.dirname(listed)
        for call in MODULE_CALL.finditer(text):
            words = call.group(2).split()
            deps = []
            if "DEPS" in words:
                for word in words[words.index("DEPS") + 1:]:
                    if word.startswith("corvane_"):
                        deps.append(word[len("corvane_"):])
                    elif word == "CorvaneKit":
                        deps.append(word)
            line = text.count("\n", 0, call.start()) + 1
            modules.append((call.group(1), library, deps, listed, line))
    return modules


def check(root):
    faults = []
    modules = read_modules(root)
    if not modules:
        return ["%s: no corvane_module lines found" % " and ".join(LISTS)], 0
    folder = {name: os.path.join(library, name) for name, library, _, _, _ in modules}
    kit = [name for name, library, _, _, _ in modules if library == "CorvaneKit"]

    # What each module builds on, directly or not; a module may only name modules listed before it.
    closure = {}
    for name, library, deps, listed, line in modules:
        reach = set()
        for dep in deps:
            named = kit if dep == "CorvaneKit" else [dep]
            for d in named:
                if d not in folder:
                    faults.append("%s:%d: %s builds on corvane_%s, which is no module" % (listed, line, name, d))
                elif d not in closure:
                    faults.append("%s:%d: %s builds on %s, which is listed after it" % (listed, line, name, d))
                else:
                    reach |= {d} | closure[d]
        closure[name] = reach
        for peers in PEERS:
            if name in peers:
                for d in sorted(reach & peers):
                    faults.append("%s:%d: %s builds on %s, a surface beside it" % (listed, line, name, d))

    def owner(path):
        """The module whose folder holds `path` (rooted at the repository), if any."""
        parts = path.split("/")
        if len(parts) > 2 and parts[1] in folder and folder[parts[1]] == parts[0] + "/" + parts[1]:
            return parts[1]
        return None

    includes = 0
    for name, _, _, _, _ in modules:
        top = os.path.join(root, folder[name])
        for directory, _, files in sorted(os.walk(top)):
            for file in sorted(files):
                if not file.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(directory, file)
                shown = os.path.relpath(path, root)
                with open(path, encoding="utf-8") as f:
                    for number, text in enumerate(f, 1):
                        match = INCLUDE.match(text)
                        if not match:
                            continue
                        includes += 1
                        header = match.group(1)
                        other = owner(header)
                        if other is None or other == name:
                            continue
                        if other not in closure[name]:
                            faults.append('%s:%d: #include "%s": %s does not build on %s'
                                          % (shown, number, header, name, other))
                        elif any(name in p and other in p for p in PEERS):
                            faults.append('%s:%d: #include "%s": %s and %s stand side by side'
                                          % (shown, number, header, name, other))
    if includes == 0:
        faults.append("no includes found under the modules' folders")
    return faults, includes


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                        help="the repository (default: the one holding this script)")
    args = parser.parse_args()
    faults, includes = check(os.path.abspath(args.root))
    for fault in faults:
        print(fault)
    print("module layering: %d include(s) read, %d fault(s)" % (includes, len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

"""Compares what a screen reader hears of an application with a table.

Usage: spoken_texts.py APPLICATION-NAME SCOPE < TABLE
SCOPE names the element whose showing elements are compared: the first element
of that name, looked for window by window from the application's top. Each line
of TABLE is "ROLE<TAB>NAME<TAB>DESCRIPTION": some showing element in the scope
has that role name (as pyatspi spells it) and accessible name, and a
description that DESCRIPTION, a regular expression, matches in full (a reader
hears the description after the name: there the value and the hint are said).
A NAME that starts with "~" is a regular expression too, for names that hold
the machine's own counts.
Empty lines and lines starting with "#" are skipped. Prints each line that no
element meets, with what the elements of that role and name said instead, and
exits 1 when there is one; exits 2 when the application or the scope is not on
the accessibility bus.
"""
import re
import sys

import pyatspi


def children(node):
    try:
        return [c for c in (node.getChildAtIndex(i) for i in range(node.childCount)) if c is not None]
    except Exception:  # an element that vanished while we read it
        return []


def scope_of(app, name):
    queue = children(app)
    while queue:
        node = queue.pop(0)
        try:
            if node.name == name:
                return node
        except Exception:
            continue
        queue.extend(children(node))
    return None


def heard(node, depth=0, out=None):
    """(role, name, description) of every showing element under node."""
    out = [] if out is None else out
    if depth > 40:
        return out
    try:
        if not node.getState().contains(pyatspi.STATE_SHOWING):
            return out
        out.append((node.getRoleName(), node.name, node.description))
    except Exception:
        return out
    for child in children(node):
        heard(child, depth + 1, out)
    return out


def main():
    wanted, scope_name = sys.argv[1], sys.argv[2]
    rows = []
    for line in sys.stdin.read().splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        role, name, description = (line.split("\t") + ["", ""])[:3]
        rows.append((role, name, description))
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.name != wanted:
            continue
        scope = scope_of(app, scope_name)
        if scope is None:
            print(f"no element named {scope_name!r}")
            return 2
        elements = heard(scope)
        unmet = 0
        for role, name, description in rows:
            pattern = re.compile(description)
            if name.startswith("~"):
                named = re.compile(name[1:])
                said = [d for r, n, d in elements if r == role and named.fullmatch(n)]
            else:
                said = [d for r, n, d in elements if r == role and n == name]
            if any(pattern.fullmatch(d) for d in said):
                continue
            unmet += 1
            print(f"{role} {name!r}: wanted {description!r}, heard {said!r}")
        return 1 if unmet else 0
    print(f"no application {wanted!r}")
    return 2


if __name__ == "__main__":
    sys.exit(main())

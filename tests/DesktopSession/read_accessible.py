"""Prints the accessible tree of one application as a screen reader sees it.

Usage: read_accessible.py APPLICATION-NAME
One line per element: depth, role name, name, description, and the states
"showing" and "visible" as 0 or 1, separated by tabs. Exits 1 when the
application is not on the accessibility bus.
"""
import sys

import pyatspi


def walk(node, depth, out):
    try:
        states = node.getState()
        showing = int(states.contains(pyatspi.STATE_SHOWING))
        visible = int(states.contains(pyatspi.STATE_VISIBLE))
        out.append(f"{depth}\t{node.getRoleName()}\t{node.name}\t{node.description}\t{showing}\t{visible}")
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                walk(child, depth + 1, out)
    except Exception as error:  # an element that vanished while we read it
        out.append(f"{depth}\terror\t{error}\t\t0\t0")


def main():
    wanted = sys.argv[1]
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == wanted:
            lines = []
            walk(app, 0, lines)
            print("\n".join(lines))
            return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())

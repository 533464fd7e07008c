"""Finds an element of an application as a screen reader sees it.

Usage: find_accessible.py APPLICATION-NAME ROLE NAME
Looks for a showing element with that role name ("push button", "dialog" …)
and accessible name, and prints its centre on the screen: "X Y". Exits 1 when
the application or the element is not on the accessibility bus.
"""
import sys

import pyatspi


def find(node, role, name, depth=0):
    if depth > 40:
        return None
    try:
        if (node.getRoleName() == role and node.name == name
                and node.getState().contains(pyatspi.STATE_SHOWING)):
            return node
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                found = find(child, role, name, depth + 1)
                if found is not None:
                    return found
    except Exception:  # an element that vanished while we read it
        return None
    return None


def main():
    wanted, role, name = sys.argv[1], sys.argv[2], sys.argv[3]
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.name != wanted:
            continue
        node = find(app, role, name)
        if node is None:
            return 1
        extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if extents.width <= 0 or extents.height <= 0:
            return 1
        print(f"{extents.x + extents.width // 2} {extents.y + extents.height // 2}")
        return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())

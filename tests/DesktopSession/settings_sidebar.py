"""Finds a row of the settings sidebar as a screen reader sees it.

Usage: settings_sidebar.py APPLICATION-NAME LABEL
Looks for a push button named LABEL whose description is "Show LABEL settings"
and prints its centre on the screen and whether it is selected: "X Y 0|1".
Exits 1 when the application or the row is not on the accessibility bus.
"""
import sys

import pyatspi


def find(node, label, depth=0):
    if depth > 40:
        return None
    try:
        if (node.getRoleName() == "push button" and node.name == label
                and node.description == f"Show {label} settings"):
            return node
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                found = find(child, label, depth + 1)
                if found is not None:
                    return found
    except Exception:  # an element that vanished while we read it
        return None
    return None


def main():
    wanted, label = sys.argv[1], sys.argv[2]
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.name != wanted:
            continue
        row = find(app, label)
        if row is None:
            return 1
        extents = row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if extents.width <= 0 or extents.height <= 0:
            return 1
        selected = int(row.getState().contains(pyatspi.STATE_SELECTED))
        print(f"{extents.x + extents.width // 2} {extents.y + extents.height // 2} {selected}")
        return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())

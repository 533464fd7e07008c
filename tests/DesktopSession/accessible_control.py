"""Finds a control of an application as a screen reader sees it.

Usage: accessible_control.py APPLICATION-NAME ROLE NAME
Looks for a showing element with that role name ("check box", "push button")
and accessible name, and prints its centre on the screen and whether it is
checked: "X Y 0|1". Exits 1 when the application or the control is not on the
accessibility bus, or not on screen.
"""
import sys

import pyatspi


def find(node, role, name, depth=0):
    if depth > 60:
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
        control = find(app, role, name)
        if control is None:
            return 1
        extents = control.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if extents.width <= 0 or extents.height <= 0:
            return 1
        checked = int(control.getState().contains(pyatspi.STATE_CHECKED))
        print(f"{extents.x + extents.width // 2} {extents.y + extents.height // 2} {checked}")
        return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())

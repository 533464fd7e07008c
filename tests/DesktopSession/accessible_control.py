"""Finds a control of the application as a screen reader sees it.

Usage: accessible_control.py APPLICATION-NAME ROLE NAME
Looks for a showing element of the role (as AT-SPI names it, "push button")
named NAME and prints its centre on the screen, whether it is enabled and its
description: "X Y 0|1 DESCRIPTION". Exits 1 when there is none.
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
        control = find(app, role, name)
        if control is None:
            return 1
        extents = control.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if extents.width <= 0 or extents.height <= 0:
            return 1
        enabled = int(control.getState().contains(pyatspi.STATE_ENABLED))
        print(f"{extents.x + extents.width // 2} {extents.y + extents.height // 2} {enabled} {control.description}")
        return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())

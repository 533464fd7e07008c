"""Finds a control of the application as a screen reader sees it.

Usage: accessible_control.py APPLICATION-NAME ROLE NAME
Looks for a showing element of the role (as AT-SPI names it, "push button")
named NAME and prints its centre on the screen, whether it is enabled and its
description: "X Y 0|1 DESCRIPTION". Exits 1 when there is none.

Other helpers import find() and centre() from here.
"""
import sys

import pyatspi


def find(node, matches, depth=0):
    """The first element below `node` for which `matches` holds, or None."""
    if depth > 40:
        return None
    try:
        if matches(node):
            return node
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                found = find(child, matches, depth + 1)
                if found is not None:
                    return found
    except Exception:  # an element that vanished while we read it
        return None
    return None


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            return app
    return None


def centre(element):
    """The element's centre on the screen, or None while it has no size."""
    extents = element.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if extents.width <= 0 or extents.height <= 0:
        return None
    return extents.x + extents.width // 2, extents.y + extents.height // 2


def main():
    wanted, role, name = sys.argv[1], sys.argv[2], sys.argv[3]
    app = application(wanted)
    if app is None:
        return 1
    control = find(app, lambda node: node.getRoleName() == role and node.name == name
                   and node.getState().contains(pyatspi.STATE_SHOWING))
    if control is None or centre(control) is None:
        return 1
    x, y = centre(control)
    enabled = int(control.getState().contains(pyatspi.STATE_ENABLED))
    print(f"{x} {y} {enabled} {control.description}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

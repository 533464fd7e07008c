"""Finds an element of an application as a screen reader sees it.

Usage: find_accessible.py APPLICATION-NAME ROLE NAME
Looks for a showing element with that role name ("push button", "dialog" …)
and accessible name, and prints its centre on the screen: "X Y". Exits 1 when
the application or the element is not on the accessibility bus.
Other checks import `element` and `centre` from here.
"""
import sys

import pyatspi


def find(node, matches, depth=0):
    """The first element at or below `node` for which `matches` holds."""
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


def element(application, matches):
    """The first element of the named application for which `matches` holds."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == application:
            return find(app, matches)
    return None


def centre(node):
    """The element's centre on the screen, or None while it has no size."""
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if extents.width <= 0 or extents.height <= 0:
        return None
    return extents.x + extents.width // 2, extents.y + extents.height // 2


def main():
    application, role, name = sys.argv[1], sys.argv[2], sys.argv[3]
    node = element(application, lambda n: n.getRoleName() == role and n.name == name
                   and n.getState().contains(pyatspi.STATE_SHOWING))
    point = centre(node) if node is not None else None
    if point is None:
        return 1
    print(f"{point[0]} {point[1]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

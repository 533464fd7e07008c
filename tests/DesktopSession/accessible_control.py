"""Finds a control of an application as a screen reader sees it.

Usage: accessible_control.py APPLICATION-NAME ROLE NAME
Looks for a showing element with that role name ("check box", "push button")
and accessible name, and prints its centre on the screen and whether it is
checked: "X Y 0|1". Exits 1 when the application or the control is not on the
accessibility bus, or not on screen.
"""
import sys

import pyatspi


def find(node, matches, depth=0):
    """The first element under node (itself included) that matches."""
    if depth > 60:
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


def find_in_application(wanted, matches):
    """The first matching element of the application named wanted, or None."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == wanted:
            return find(app, matches)
    return None


def report(element, state):
    """Prints "X Y 0|1", the element's centre and whether it has the state; 1 when off screen."""
    if element is None:
        return 1
    extents = element.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if extents.width <= 0 or extents.height <= 0:
        return 1
    flag = int(element.getState().contains(state))
    print(f"{extents.x + extents.width // 2} {extents.y + extents.height // 2} {flag}")
    return 0


def main():
    wanted, role, name = sys.argv[1], sys.argv[2], sys.argv[3]
    control = find_in_application(
        wanted, lambda node: node.getRoleName() == role and node.name == name
        and node.getState().contains(pyatspi.STATE_SHOWING))
    return report(control, pyatspi.STATE_CHECKED)


if __name__ == "__main__":
    sys.exit(main())

"""Finds a control of the settings window as a screen reader sees it.

Usage: settings_control.py APPLICATION-NAME ROLE NAME [DESCRIPTION]
Looks for a showing element with that role name (as pyatspi spells it: "push
button", "check box"), accessible name and, when given, description, and
prints its centre on the screen and whether it is selected, checked and
enabled: "X Y SELECTED CHECKED ENABLED", each state 0 or 1. Exits 1 when the
application or the control is not on the accessibility bus or not on screen.
"""
import sys

import pyatspi


def find(node, role, name, description, depth=0):
    if depth > 40:
        return None
    try:
        if (node.getRoleName() == role and node.name == name
                and (description is None or node.description == description)
                and node.getState().contains(pyatspi.STATE_SHOWING)):
            return node
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                found = find(child, role, name, description, depth + 1)
                if found is not None:
                    return found
    except Exception:  # an element that vanished while we read it
        return None
    return None


def main():
    wanted, role, name = sys.argv[1], sys.argv[2], sys.argv[3]
    description = sys.argv[4] if len(sys.argv) > 4 else None
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.name != wanted:
            continue
        control = find(app, role, name, description)
        if control is None:
            return 1
        extents = control.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if extents.width <= 0 or extents.height <= 0:
            return 1
        states = control.getState()
        selected = int(states.contains(pyatspi.STATE_SELECTED))
        checked = int(states.contains(pyatspi.STATE_CHECKED))
        enabled = int(states.contains(pyatspi.STATE_ENABLED))
        print(f"{extents.x + extents.width // 2} {extents.y + extents.height // 2} {selected} {checked} {enabled}")
        return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())

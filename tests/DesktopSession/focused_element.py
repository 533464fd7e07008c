"""What a screen reader is told of the element that has the keyboard focus.

Usage: focused_element.py APPLICATION-NAME
Prints the showing element of the application that has the focus as one line
of fields separated by tabs: its role name (as pyatspi spells it), accessible
name and description; then, for an element with a value (a slider), its
current value, minimum, maximum and smallest step as a reader reads them over
the bus (%g), else four empty fields; last, its object path on the bus, which
tells apart two elements that say the same and stays while the pane scrolls.
Exits 1 when no element of the application has the focus.
"""
import sys

import pyatspi


def focused(node, depth=0):
    if depth > 40:
        return None
    try:
        states = node.getState()
        if not states.contains(pyatspi.STATE_SHOWING) and depth > 0:
            return None
        if states.contains(pyatspi.STATE_FOCUSED):
            return node
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                found = focused(child, depth + 1)
                if found is not None:
                    return found
    except Exception:  # an element that vanished while we read it
        return None
    return None


def numbers(node):
    try:
        value = node.queryValue()
    except NotImplementedError:
        return ["", "", "", ""]
    return [f"{number:g}" for number in
            (value.currentValue, value.minimumValue, value.maximumValue, value.minimumIncrement)]


def main():
    wanted = sys.argv[1]
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.name != wanted:
            continue
        node = focused(app)
        if node is None:
            continue
        try:
            fields = [node.getRoleName(), node.name, node.description] + numbers(node) + [node.path]
        except Exception:  # it went while we read it
            return 1
        print("\t".join(fields))
        return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())

"""Finds a row of the settings sidebar as a screen reader sees it.

Usage: settings_sidebar.py APPLICATION-NAME LABEL
Looks for a push button named LABEL whose description is "Show LABEL settings"
and prints its centre on the screen and whether it is selected: "X Y 0|1".
Exits 1 when the application or the row is not on the accessibility bus.
"""
import os
import sys

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from accessible_control import application, centre, find  # noqa: E402


def main():
    wanted, label = sys.argv[1], sys.argv[2]
    app = application(wanted)
    if app is None:
        return 1
    row = find(app, lambda node: node.getRoleName() == "push button" and node.name == label
               and node.description == f"Show {label} settings")
    if row is None or centre(row) is None:
        return 1
    x, y = centre(row)
    selected = int(row.getState().contains(pyatspi.STATE_SELECTED))
    print(f"{x} {y} {selected}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""Finds a row of the settings sidebar as a screen reader sees it.

Usage: settings_sidebar.py APPLICATION-NAME LABEL
Looks for a push button named LABEL whose description is "Show LABEL settings"
and prints its centre on the screen and whether it is selected: "X Y 0|1".
Exits 1 when the application or the row is not on the accessibility bus.
"""
import sys

import pyatspi

from find_accessible import centre, element


def main():
    application, label = sys.argv[1], sys.argv[2]
    row = element(application, lambda n: n.getRoleName() == "push button" and n.name == label
                  and n.description == f"Show {label} settings")
    point = centre(row) if row is not None else None
    if point is None:
        return 1
    selected = int(row.getState().contains(pyatspi.STATE_SELECTED))
    print(f"{point[0]} {point[1]} {selected}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

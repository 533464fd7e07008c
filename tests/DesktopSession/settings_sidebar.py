"""Finds a row of the settings sidebar as a screen reader sees it.

Usage: settings_sidebar.py APPLICATION-NAME LABEL
Looks for a push button named LABEL whose description is "Show LABEL settings"
and prints its centre on the screen and whether it is selected: "X Y 0|1".
Exits 1 when the application or the row is not on the accessibility bus.
"""
import sys

import pyatspi

from accessible_control import find_in_application, report


def main():
    wanted, label = sys.argv[1], sys.argv[2]
    row = find_in_application(
        wanted, lambda node: node.getRoleName() == "push button" and node.name == label
        and node.description == f"Show {label} settings")
    return report(row, pyatspi.STATE_SELECTED)


if __name__ == "__main__":
    sys.exit(main())

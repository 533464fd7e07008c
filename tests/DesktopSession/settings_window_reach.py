"""What the settings window's About pane and its open panel show a screen reader,
for the import session case. Usage:

    settings_window_reach.py name-file NAME   the open panel's focused file name
                                              field is given NAME; 0 when it holds it
    settings_window_reach.py beyond-pane      the showing elements of the About
                                              window whose right edge lies beyond
                                              what the pane shows, one a line
"""

import sys

import pyatspi

APPLICATION = "Rezavodi"


def windows(title):
    """The program's windows of that title, as the accessibility bus has them."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.name != APPLICATION:
            continue
        for j in range(app.childCount):
            window = app.getChildAtIndex(j)
            if window is not None and window.name == title:
                yield window


def focused_field(node, depth=0):
    if depth > 40:
        return None
    try:
        states = node.getState()
        if (node.getRoleName() == "text" and states.contains(pyatspi.STATE_EDITABLE)
                and states.contains(pyatspi.STATE_FOCUSED)):
            return node
        for i in range(node.childCount):
            found = focused_field(node.getChildAtIndex(i), depth + 1)
            if found is not None:
                return found
    except Exception:  # an element that vanished while we read it
        return None
    return None


def name_file(name):
    """Puts NAME in the open panel's file name field as an assistive tool would:
    keys typed while the field's completion list opens may land in the list."""
    for window in windows("Import Settings"):
        found = focused_field(window)
        if found is None:
            return 1
        found.queryEditableText().setTextContents(name)
        return 0 if found.queryText().getText(0, -1) == name else 1
    return 1


def showing(node, depth=0, out=None):
    out = [] if out is None else out
    if depth > 40:
        return out
    try:
        if not node.getState().contains(pyatspi.STATE_SHOWING):
            return out
        out.append(node)
        if node.getRoleName() != "scroll bar":
            for i in range(node.childCount):
                child = node.getChildAtIndex(i)
                if child is not None:
                    showing(child, depth + 1, out)
    except Exception:  # an element that vanished while we read it
        pass
    return out


def extents(node):
    return node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def beyond_pane():
    """What reaches past the window's edge, or past the pane's scroll bar where it
    has one (the sidebar's, if any, is at the left): "ROLE NAME: RIGHT > EDGE"."""
    for window in windows("About"):
        frame = extents(window)
        inside = showing(window)[1:]
        edge = frame.x + frame.width
        bars = [extents(node) for node in inside if node.getRoleName() == "scroll bar"]
        bars = [bar for bar in bars if bar.x > frame.x + frame.width // 2]
        for bar in bars:
            edge = min(edge, bar.x)
        for node in inside:
            box = extents(node)
            # The scrolling area holds its scroll bar: it may reach the window's edge.
            holds_bar = any(box.x <= bar.x and box.x + box.width >= bar.x + bar.width for bar in bars)
            if node.getRoleName() == "scroll bar" or holds_bar or box.width <= 0:
                continue
            if box.x + box.width > edge:
                print(f"{node.getRoleName()} {node.name!r}: {box.x + box.width} > {edge}")
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "name-file":
        sys.exit(name_file(sys.argv[2]))
    if len(sys.argv) == 2 and sys.argv[1] == "beyond-pane":
        sys.exit(beyond_pane())
    print(__doc__, file=sys.stderr)
    sys.exit(2)

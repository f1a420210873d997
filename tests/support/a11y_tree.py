#!/usr/bin/python3
"""Prints what a screen reader sees of one running application, read over AT-SPI.

Usage: a11y_tree.py PID

One line per accessible object, parents before their children:
    role<TAB>name<TAB>states<TAB>text<TAB>description<TAB>extents
states are comma-separated; text is what a text field holds (never a password field's), empty for
other objects; extents are x,y,width,height on the screen, empty for an object without a place.
Exits with 1 when no application of that process is on the accessibility bus (yet), or when the
tree changed while it was read: the caller asks again.
"""
import re
import sys

import pyatspi

# Tabs separate the fields and newlines the objects; a multi-line text field breaks its lines with
# the Unicode separators too.
LINE_BREAKS = "[\t\n\u2028\u2029]"


def states_of(node):
    return ",".join(sorted(pyatspi.stateToString(state) for state in node.getState().getStates()))


def text_of(node):
    if node.getRole() not in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
        return ""
    text = node.queryText()
    return text.getText(0, text.characterCount)


def extents_of(node):
    try:
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except NotImplementedError:
        return ""
    return f"{box.x},{box.y},{box.width},{box.height}"


def lines_of(node):
    fields = [node.getRoleName(), node.name or "", states_of(node), text_of(node), node.description or "",
              extents_of(node)]
    yield "\t".join(re.sub(LINE_BREAKS, " ", field) for field in fields)
    for child in node:
        if child is not None:
            yield from lines_of(child)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    pid = int(sys.argv[1])
    try:
        apps = [app for app in pyatspi.Registry.getDesktop(0) if app is not None and app.get_process_id() == pid]
        if not apps:
            sys.exit(f"no application of process {pid} on the accessibility bus")
        print("\n".join(line for app in apps for line in lines_of(app)))
    except Exception as error:  # An object gone while it was read: the caller asks again.
        sys.exit(f"the tree changed while it was read: {error}")


if __name__ == "__main__":
    main()

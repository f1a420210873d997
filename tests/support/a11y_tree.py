#!/usr/bin/python3
"""Prints what a screen reader sees of one running application, read over AT-SPI.

Usage: a11y_tree.py PID

One line per accessible object, parents before their children:
    role<TAB>name<TAB>states[<TAB>text]
states are comma-separated; text is what a text field holds (never a password field's).
Exits with 1 when no application of that process is on the accessibility bus (yet), or when the
tree changed while it was read: the caller asks again.
"""
import sys

import pyatspi


def states_of(node):
    return ",".join(sorted(pyatspi.stateToString(state) for state in node.getState().getStates()))


def text_of(node):
    if node.getRole() not in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
        return None
    text = node.queryText()
    return text.getText(0, text.characterCount)


def lines_of(node):
    fields = [node.getRoleName(), node.name or "", states_of(node)]
    text = text_of(node)
    if text is not None:
        fields.append(text)
    yield "\t".join(field.replace("\t", " ").replace("\n", " ") for field in fields)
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

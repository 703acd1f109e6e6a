#!/usr/bin/python3
# Prints, one line each, what a screen reader finds through AT-SPI of every control of
# the running editor that takes the focus: its role, name and description, the label it
# is labelled by, and for the tree the title of its one column.
import sys
import time

import pyatspi


def find_application(name):
    for _ in range(200):
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.name and application.name.lower() == name:
                return application
        time.sleep(0.1)
    return None


def labelled_by(accessible):
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return relation.getTarget(0).name
    return ""


def walk(accessible, rows, depth=0):
    state = accessible.getState()
    role = accessible.getRoleName()
    if state.contains(pyatspi.STATE_FOCUSABLE) and state.contains(pyatspi.STATE_SHOWING):
        row = [role, accessible.name, accessible.description, labelled_by(accessible)]
        if role == "tree":
            row.append("column: " + accessible.queryTable().getColumnDescription(0))
        rows.append(" | ".join(row))
    if role in ("tree", "table", "tree table", "menu bar"):
        return  # their rows and entries are reached from them, not as controls of the window
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None and depth < 30:
            walk(child, rows, depth + 1)


application = find_application(sys.argv[1] if len(sys.argv) > 1 else "ramure")
if application is None:
    sys.exit("the editor did not appear on the accessibility bus")
# The window's controls appear a moment after the application itself.
rows = []
for _ in range(100):
    rows = []
    walk(application, rows)
    if len(rows) >= 7:
        break
    time.sleep(0.1)
print("\n".join(rows))

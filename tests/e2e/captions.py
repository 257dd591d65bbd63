#!/usr/bin/python3
"""Prints the captions of the ten launch buttons of the Vantrel window of process PID, one a
line, as a screen reader reads them over AT-SPI (the window's first ten push buttons, in slot
order): a slot read as "Slot n: TITLE" prints TITLE, one read as "Slot n, empty" an empty line.
Ends with status 1 when no such window is found.
Usage: captions.py PID"""
import re
import sys

import pyatspi


def title(name):
    named = re.fullmatch(r"Slot \d+: (.*)", name, re.S)
    if named:
        return named.group(1)
    return "" if re.fullmatch(r"Slot \d+, empty", name) else name


def buttons(node, found):
    for child in node:
        if child is None:
            continue
        if child.getRole() == pyatspi.ROLE_PUSH_BUTTON:
            found.append(title(child.name))
        elif child.getRole() in (pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL):
            buttons(child, found)
    return found


def main():
    pid = int(sys.argv[1])
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.get_process_id() != pid:
            continue
        for frame in app:
            if frame is not None and frame.getRole() == pyatspi.ROLE_FRAME:
                names = buttons(frame, [])
                if len(names) >= 10:
                    print("\n".join(names[:10]))
                    return 0
    return 1


sys.exit(main())

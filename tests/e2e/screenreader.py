#!/usr/bin/python3
"""The window as a screen reader sees it, through AT-SPI, driven by real keys and clicks (xdotool).

Usage: screenreader.py tree|keys WINDOW PID PROGRAM_FOLDER
  tree: what is read collapsed and expanded, and the names controls are read by.
  keys: Tab, a letter and Space collapsed reach nothing out of view; the Tab order expanded;
        Return on a slot starts it, Return on a list entry copies it into the boxes.
Started by screenreader.sh, which sets up the X server, the buses and the program, and writes the
list file; prints CHECK and ok lines as lib.sh does and ends with status 1 at the first fault.
"""

import os
import subprocess
import sys
import time

import pyatspi

BUDGET = float(os.environ.get("E2E_PY_BUDGET", "30"))
DEADLINE = time.monotonic() + BUDGET
TREE_TITLES = ["One", "Tom & Jerry"]  # the tree test's list (screenreader.sh); slots 3..10 empty
NOTICE_DESCRIPTION = ("Double-click it, or press Return or Ctrl+C on it, to copy the notice to the"
                      " clipboard")
SHORT_TITLE = "Short Title:"
FULL_PATH = "Full Path And Exe (Example: /usr/bin/xcalc):"


def check(what):
    print("CHECK " + what, flush=True)


def ok(what):
    print("  ok: " + what, flush=True)


def fail(what):
    print("FAIL: " + what, file=sys.stderr, flush=True)
    sys.exit(1)


def wait_for(what, probe, seconds=10.0):
    until = min(time.monotonic() + seconds, DEADLINE)
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > until:
            fail("timed out waiting for " + what)
        time.sleep(0.05)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


# What the reader sees ----------------------------------------------------------------------------


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def children(accessible):
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def client_area(app):
    """The filler below the menu bar that holds every control, and the menu bar."""
    frame = next(c for c in children(app) if c.getRole() == pyatspi.ROLE_FRAME)
    parts = children(frame)
    menus = next(c for c in parts if c.getRole() == pyatspi.ROLE_MENU_BAR)
    area = next(c for c in parts if c.getRole() == pyatspi.ROLE_FILLER)
    return area, menus


def describe(accessible):
    return "%s '%s'" % (accessible.getRoleName(), accessible.name)


def controls(area):
    """What the reader finds below the menu bar, as "role 'name'" in reading order."""
    return [describe(c) for c in children(area)]


def named(area, name, role=None):
    for control in children(area):
        if control.name == name and role in (None, control.getRole()):
            return control
    fail("nothing is read as '%s'; read: %s" % (name, controls(area)))


def box(area, name):
    return named(area, name, pyatspi.ROLE_TEXT)


def focused(area):
    """The control below the menu bar that has the keyboard focus, or None."""
    for control in children(area):
        if control.getState().contains(pyatspi.STATE_FOCUSED):
            return control
    return None


def text_of(control):
    return control.queryText().getText(0, -1)


def slot_names(titles):
    return ["Slot %d: %s" % (n, titles[n - 1]) if n <= len(titles) else "Slot %d, empty" % n
            for n in range(1, 11)]


def collapsed_controls(notice):
    return (["push button '%s'" % name for name in slot_names(TREE_TITLES)]
            + ["label '%s'" % notice, "push button 'Show Details'"])


def expanded_controls(notice):
    return (["push button '%s'" % name for name in slot_names(TREE_TITLES)]
            + ["label '%s'" % notice, "push button 'Hide Details'", "list 'Shortcuts'",
               "push button 'Move up'", "push button 'Move down'",
               "push button 'Delete selected shortcut'", "push button 'Button It, Refresh It'",
               "label '%s'" % SHORT_TITLE, "label '%s'" % FULL_PATH, "text '%s'" % SHORT_TITLE,
               "text '%s'" % FULL_PATH, "push button 'Test It'", "push button 'Add It'"])


def click(control):
    """A real mouse click at the centre of where the reader says the control is."""
    box = control.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2), "click", "1")


def wait_controls(area, expected, what):
    wait_for(what, lambda: controls(area) == expected, 5)


# The two tests ------------------------------------------------------------------------------------


def tree_test(area, menus):
    notice = next(c for c in children(area) if c.getRole() == pyatspi.ROLE_LABEL).name

    check("collapsed: the ten slots, the notice and Show Details are read, nothing of the panel")
    read = controls(area)
    if read != collapsed_controls(notice):
        fail("read collapsed: %s" % read)
    ok("%d controls, the last '%s'" % (len(read), read[-1]))

    check("the menus: File with Exit, Help with Basic, EditingAndTesting and About")
    menu_items = {m.name: [i.name for i in children(children(m)[0])] for m in children(menus)}
    if menu_items != {"File": ["Exit"], "Help": ["Basic", "EditingAndTesting", "About"]}:
        fail("menus read: %s" % menu_items)
    ok(str(menu_items))

    check("the notice says what copies it")
    label = named(area, notice)
    if label.description != NOTICE_DESCRIPTION:
        fail("the notice's description is '%s'" % label.description)
    ok("'%s'" % label.description)

    check("a click on Show Details: the panel and Hide Details are read, Show Details is not")
    click(named(area, "Show Details"))
    wait_controls(area, expanded_controls(notice), "the expanded controls; read: %s"
                  % controls(area))
    ok("%d controls, no Show Details, no hidden slot-number box" % len(controls(area)))

    check("the list is read with its entries")
    entries = [item.name for item in children(named(area, "Shortcuts"))]
    if entries != ["One,/usr/bin/true", "Tom & Jerry,/usr/bin/true"]:
        fail("list entries read: %s" % entries)
    ok(str(entries))

    check("a click on Hide Details: back to what is in view collapsed")
    click(named(area, "Hide Details"))
    wait_controls(area, collapsed_controls(notice), "the collapsed controls; read: %s"
                  % controls(area))
    ok("%d controls" % len(controls(area)))


def keys_test(area, folder):
    list_path = os.path.join(folder, "vantrel.ini")
    slot_marker = os.path.join(folder, "started-by-slot-1")
    test_marker = os.path.join(folder, "started-by-test-it")
    with open(list_path, "rb") as f:
        list_bytes = f.read()
    titles = ["Mark", "Two"]

    def focus_name():
        control = focused(area)
        return describe(control) if control else "nothing"

    def tab(key="Tab"):
        """Presses the key, waits until the focus has moved and gives where it went."""
        before = focus_name()
        xdotool("key", key)
        wait_for("the focus to leave %s" % before, lambda: focus_name() != before, 5)
        return focus_name()

    def tab_to(name, key="Tab"):
        for _ in range(25):
            if focus_name() == name:
                return
            tab(key)
        fail("%s never came with %s" % (name, key))

    check("the window gets the keyboard; the focus starts on slot 1")
    wait_for("slot 1 to have the focus", lambda: focus_name() == "push button 'Slot 1: Mark'", 5)
    ok(focus_name())

    check("expanded by keys, the boxes get a title and a command that would leave a mark")
    tab_to("push button 'Show Details'", "shift+Tab")
    xdotool("key", "Return")
    wait_for("Hide Details to take the focus", lambda: focus_name() == "push button 'Hide Details'")
    tab_to("text '%s'" % SHORT_TITLE)
    xdotool("type", "--delay", "10", "Kept")
    tab()
    xdotool("key", "ctrl+a")
    xdotool("type", "--delay", "10", "/usr/bin/touch " + test_marker)
    wait_for("the command in the box", lambda: text_of(box(area, FULL_PATH)).endswith(test_marker))
    tab_to("push button 'Hide Details'", "shift+Tab")
    xdotool("key", "Return")
    wait_for("Show Details to take the focus", lambda: focus_name() == "push button 'Show Details'")
    ok("collapsed again, '%s' and '%s' in the boxes" % ("Kept", "/usr/bin/touch ..."))

    check("collapsed: thirty times Tab, then a letter and Space, reach only what is in view")
    cycle = ["push button '%s'" % n for n in slot_names(titles)] + ["push button 'Show Details'"]
    reached = []
    for _ in range(30):
        reached.append(tab())
        xdotool("key", "o")
        # Space on Show Details would expand the window, which is what it is for.
        if reached[-1] != "push button 'Show Details'":
            xdotool("key", "space")
    expected = [cycle[i % len(cycle)] for i in range(30)]
    if reached != expected:
        fail("Tab reached: %s" % reached)
    ok("the eleven stops in order, %d times round" % (30 // len(cycle)))

    check("nothing out of view changed: the list file, the slots, the boxes, no Test It")
    wait_for("Space on slot 1 to start its command", lambda: os.path.exists(slot_marker))
    with open(list_path, "rb") as f:
        if f.read() != list_bytes:
            fail("the list file changed")
    if os.path.exists(test_marker):
        fail("the hidden Test It was pressed")
    read = [c.name for c in children(area)][:10]
    if read != slot_names(titles):
        fail("slots read: %s" % read)
    tab_to("push button 'Show Details'")
    xdotool("key", "Return")
    wait_for("the panel", lambda: focus_name() == "push button 'Hide Details'")
    boxes = (text_of(box(area, SHORT_TITLE)), text_of(box(area, FULL_PATH)))
    if boxes != ("Kept", "/usr/bin/touch " + test_marker):
        fail("the boxes hold %s" % (boxes,))
    entries = [item.name for item in children(named(area, "Shortcuts"))]
    if entries != ["Mark,/usr/bin/touch " + slot_marker, "Two,/usr/bin/true"]:
        fail("the list holds %s" % entries)
    ok("file, slots, boxes and list as they were; only Space on slot 1 started its command")

    check("expanded: Tab goes from Hide Details through the panel, the slots and back")
    order = ["list 'Shortcuts'", "push button 'Move up'", "push button 'Move down'",
             "push button 'Delete selected shortcut'", "push button 'Button It, Refresh It'",
             "text '%s'" % SHORT_TITLE, "text '%s'" % FULL_PATH, "push button 'Test It'",
             "push button 'Add It'"] + cycle[:10] + ["push button 'Hide Details'"]
    reached = [tab() for _ in order]
    if reached != order:
        fail("Tab reached: %s" % reached)
    ok("%d stops, no Show Details" % len(reached))

    check("Return on a focused slot starts its command")
    os.remove(slot_marker)
    tab_to("push button 'Slot 1: Mark'")
    xdotool("key", "Return")
    wait_for("the marker of slot 1", lambda: os.path.exists(slot_marker))
    ok("slot 1 started /usr/bin/touch")

    check("Return on a list entry copies it into both boxes")
    tab_to("list 'Shortcuts'")
    # The click on slot 1 selected its entry; the second is one down.
    xdotool("key", "Down", "Return")
    wait_for("the boxes to hold the second entry", lambda: (
        text_of(box(area, SHORT_TITLE)), text_of(box(area, FULL_PATH))) == ("Two", "/usr/bin/true"))
    with open(list_path, "rb") as f:
        if f.read() != list_bytes:
            fail("the list file changed")
    ok("'Two' and '/usr/bin/true'")


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in ("tree", "keys"):
        fail("usage: %s tree|keys WINDOW PID PROGRAM_FOLDER" % sys.argv[0])
    mode, window, pid, folder = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    app = wait_for("the program on the accessibility bus", lambda: application(pid))
    area, menus = client_area(app)
    if mode == "tree":
        tree_test(area, menus)
    else:
        # Without a window manager the window takes the keyboard only when told to.
        xdotool("windowfocus", "--sync", window)
        keys_test(area, folder)


main()

#!/usr/bin/python3
# What a screen reader finds in the player's window, through AT-SPI:
#   accessibility_check.py EXPECTED.json
# EXPECTED.json holds "first" (the first message as the headless runner shows
# it, rows one under the other) and "choices" (the choice texts after three
# Spaces). The window must already be on the screen, with the keyboard.
#
# Checks: the picture view is a label "ゲームの画面" whose name and text are
# the message, and whose name change is announced when Space goes on; at the
# choice it holds a list of the choices whose selected and focused item
# follows Down, with a focus event for each; every menu entry is named without
# ampersands and gives its key. Prints one line per failure; exits 1 on any.
import json
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

expected = json.load(open(sys.argv[1], encoding="utf-8"))
failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, file=sys.stderr)


def key(name):
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True, timeout=10)


def find_app(seconds=15):
    deadline = time.time() + seconds
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "harlo":
                return app
        time.sleep(0.2)
    return None


def find(node, test, depth=0):
    if node is None or depth > 10:
        return None
    if test(node):
        return node
    for child in node:
        found = find(child, test, depth + 1)
        if found is not None:
            return found
    return None


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def has(node, state):
    return node.getState().contains(state)


app = find_app()
if app is None:
    print("FAIL: no application named harlo on the accessibility bus", file=sys.stderr)
    sys.exit(1)
view = find(app, lambda n: n.getRole() == pyatspi.ROLE_LABEL and n.description == "ゲームの画面")
if view is None:
    print("FAIL: no label described as ゲームの画面", file=sys.stderr)
    sys.exit(1)

if view.name != expected["first"]:
    fail("the view is named %r, the screen shows %r" % (view.name, expected["first"]))
if text_of(view) != expected["first"]:
    fail("the view's text is %r, the screen shows %r" % (text_of(view), expected["first"]))

# The menus: no ampersand marks, and every entry with a mnemonic gives it.
for item in pyatspi.findAllDescendants(app, lambda n: n.getRole() == pyatspi.ROLE_MENU_ITEM):
    if "&" in item.name:
        fail("the menu entry %r shows its ampersand" % item.name)
    mnemonic = re.search(r"\(([A-Z0-9])\)", item.name)
    if mnemonic and not item.queryAction().getKeyBinding(0).endswith(mnemonic.group(1)):
        fail("the menu entry %r does not give its key %s" % (item.name, mnemonic.group(1)))

# Space goes on (announced), three times to the choice; Down twice.
events = []


def heard(event):
    source = event.source
    events.append((event.type, source.name if source is not None else None))


pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-name", "focus:")
steps = [lambda: key("space"), lambda: key("space"), lambda: key("space"), lambda: key("Down"),
         lambda: key("Down")]
snapshots = []


def step():
    list_node = find(view, lambda n: n.getRole() == pyatspi.ROLE_LIST)
    snapshots.append(list_node)
    if not steps:
        pyatspi.Registry.stop()
        return False
    steps.pop(0)()
    return True


GLib.timeout_add(700, step)
GLib.timeout_add(15000, lambda: pyatspi.Registry.stop() or False)
pyatspi.Registry.start()

names = [name for kind, name in events if kind.startswith("object:property-change:accessible-name")]
if not names:
    fail("going on was never announced (no name change of the view)")
elif names[0] == expected["first"]:
    fail("the announced name is still the first message")

choices = expected["choices"]
list_node = find(view, lambda n: n.getRole() == pyatspi.ROLE_LIST)
if list_node is None:
    fail("no list of choices in the view at the choice")
else:
    items = [list_node.getChildAtIndex(i) for i in range(list_node.childCount)]
    if [item.name for item in items] != choices:
        fail("the list holds %r, the screen %r" % ([item.name for item in items], choices))
    selected = [i for i, item in enumerate(items) if has(item, pyatspi.STATE_SELECTED)]
    focused = [i for i, item in enumerate(items) if has(item, pyatspi.STATE_FOCUSED)]
    if selected != [1] or focused != [1]:
        fail("after Down twice the selected items are %r and the focused %r, not [1]" % (selected, focused))
    focus_names = [name for kind, name in events if kind.startswith("focus")]
    if focus_names[-2:] != choices[:2]:
        fail("the focus events name %r, not the choices in turn" % focus_names)

sys.exit(1 if failures else 0)

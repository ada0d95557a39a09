#!/usr/bin/python3
# Menus and their entries found as a screen reader finds them, by name,
# through AT-SPI, and clicked where they show with a real pointer.
#   menus.py pick PID NAME...   clicks each entry in turn (a menu bar's menu,
#                               an entry, a submenu's entry...); a NAME ending
#                               in "*" is a prefix
#   menus.py names PID MENU     the names of the entries of the menu bar's
#                               open menu MENU
#   menus.py popup PID NAME...  in the open popup menu (the grid's), moves
#                               down to each entry so named, as a screen
#                               reader hears it, and opens or chooses it (a
#                               popup is no child of the program's in AT-SPI;
#                               its entries are heard as they take the focus)
#   menus.py press PID NAME     clicks the showing button so named
#   menus.py word PID           what the window's word after a command says
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


def fail(message):
    sys.exit("FAIL: " + message)


def application(pid):
    for _ in range(100):
        desktop = pyatspi.Registry.getDesktop(0)
        app = next((a for a in desktop if a is not None and a.get_process_id() == pid), None)
        if app is not None:
            return app
        time.sleep(0.1)
    fail("the program is not in the AT-SPI registry")


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def walk(node):
    yield node
    # The grid's and the picker's cells hold no menus.
    if node.getRoleName() in ("table", "list"):
        return
    for child in node:
        if child is not None:
            yield from walk(child)


def matches(node, name):
    if name.endswith("*"):
        return (node.name or "").startswith(name[:-1])
    return node.name == name


# What a pointer clicks: menu bar titles and menus' entries (not the
# menus themselves, whose middle is some entry).
MENU_ROLES = ("menu item", "check menu item", "radio menu item")


def find(app, name, roles=MENU_ROLES, seconds=5.0):
    end = time.time() + seconds
    while True:
        for node in walk(app):
            if node.getRoleName() in roles and matches(node, name) and showing(node):
                return node
        if time.time() > end:
            seen = sorted({n.name for n in walk(app) if n.getRoleName() in roles and n.name and showing(n)})
            fail("no showing entry named %r; showing: %s" % (name, seen))
        time.sleep(0.1)


def click(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x, y = box.x + box.width // 2, box.y + box.height // 2
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)
    time.sleep(0.15)
    subprocess.run(["xdotool", "click", "1"], check=True)
    time.sleep(0.3)


def popup(names):
    heard = []

    def focused(event):
        if event.detail1 == 1 and event.source is not None:
            heard.append(event.source)

    pyatspi.Registry.registerEventListener(focused, "object:state-changed:focused")
    context = GLib.MainContext.default()

    def pump(seconds):
        end = time.time() + seconds
        while time.time() < end:
            while context.pending():
                context.iteration(False)
            time.sleep(0.02)

    def key(name):
        subprocess.run(["xdotool", "key", name], check=True)
        pump(0.3)

    for i, name in enumerate(names):
        seen = []
        current = heard[-1] if heard else None
        while current is None or not matches(current, name):
            if current is not None:
                if seen and current.name == seen[0]:
                    fail("no entry %r in the menu; heard %s" % (name, seen))
                seen.append(current.name)
            if len(seen) > 100:
                fail("no entry %r among %s" % (name, seen))
            heard.clear()
            key("Down")
            current = heard[-1] if heard else None
        heard.clear()
        key("Right" if i + 1 < len(names) else "Return")


def main():
    command, pid = sys.argv[1], int(sys.argv[2])
    app = application(pid)
    if command == "pick":
        for name in sys.argv[3:]:
            click(find(app, name))
    elif command == "names":
        # The menu bar's entry of that name holds the menu itself, once open.
        title = find(app, sys.argv[3])
        end = time.time() + 5
        while time.time() < end:
            for menu in title:
                if menu is not None and showing(menu) and menu.childCount > 0:
                    print("\n".join(child.name for child in menu if child is not None and child.name))
                    return
            time.sleep(0.1)
        fail("the menu %s did not open" % sys.argv[3])
    elif command == "press":
        click(find(app, sys.argv[3], roles=("push button",)))
    elif command == "popup":
        popup(sys.argv[3:])
    elif command == "word":
        end = time.time() + 5
        while time.time() < end:
            for node in walk(app):
                if node.description == "What the last command did":
                    print(node.name)
                    return
            time.sleep(0.1)
        fail("no word after a command")
    else:
        fail("no command " + command)


main()

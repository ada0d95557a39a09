#!/usr/bin/python3
"""Chooses entries of the program's open menu by their accessible names, as
a screen reader user does: Down, until the entry that takes the focus (told
through the AT-SPI registry) bears the name; then Right into a submenu, or
Return on an entry. Names are given in turn: a submenu's, then its entry's.

usage: menu_entry.py PID NAME...
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

pid, names = int(sys.argv[1]), sys.argv[2:]
focused = []


def heard(event):
    if event.detail1 == 1 and event.source is not None:
        try:
            if event.source.get_process_id() == pid:
                focused.append((event.source.name, event.source.getRoleName()))
        except Exception:
            pass


pyatspi.Registry.registerEventListener(heard, "object:state-changed:focused")
failure = []


def steps():
    for name in names:
        for _ in range(60):
            before = len(focused)
            subprocess.run(["xdotool", "key", "Down"], check=True)
            for _ in range(20):
                if len(focused) > before:
                    break
                yield 50
            if focused and focused[-1][0] == name:
                break
        else:
            failure.append(f"no menu entry {name!r} took the focus; heard {[n for n, _ in focused[-30:]]}")
            return
        role = focused[-1][1]
        subprocess.run(["xdotool", "key", "Right" if role == "menu" or name != names[-1] else "Return"], check=True)
        yield 400


def run(it):
    try:
        GLib.timeout_add(next(it), run, it)
    except StopIteration:
        pyatspi.Registry.stop()
    return False


GLib.timeout_add(300, run, steps())
pyatspi.Registry.start()
if failure:
    sys.exit("FAIL: " + failure[0])

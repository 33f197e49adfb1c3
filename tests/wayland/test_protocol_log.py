#!/usr/bin/python3
"""The road's reading of a compositor's WAYLAND_DEBUG=server log (compositor._read_protocol),
without a compositor: one client's session, written as libwayland 1.22 writes it (Debian 12,
objects interface@id), as 1.23 does (Debian 13, interface#id) and as 1.26 does (Debian unstable,
interface#id after the time of day), gives the same facts:

- the toplevels still shown, each with its title, the key of its parent and its window width;
  a destroyed toplevel is gone, and the object number it leaves, reused by the next toplevel,
  stands for that one from then on;
- the app id of each toplevel that set one;
- each xdg_activation_v1.activate with the toplevel on its surface (None for a surface without
  one);
- events sent to the client and other interfaces' requests change nothing.

Usage: test_protocol_log.py
"""

import os
import re
import sys
import tempfile

import compositor
from testlib.checks import Tally

# {o} stands for the separator between an interface and its object number.
SESSION = """\
[1000.001] wl_display{o}1.get_registry(new id wl_registry{o}2)
[1000.002]  -> wl_registry{o}2.global(10, "xdg_wm_base", 5)
[1000.010] xdg_wm_base{o}3.get_xdg_surface(new id xdg_surface{o}29, wl_surface{o}27)
[1000.011] xdg_surface{o}29.get_toplevel(new id xdg_toplevel{o}30)
[1000.012] xdg_toplevel{o}30.set_title("Sparbuch")
[1000.013] xdg_toplevel{o}30.set_app_id("de.sparbuch.Sparbuch")
[1000.014] xdg_surface{o}29.set_window_geometry(0, 0, 506, 276)
[1000.015]  -> xdg_toplevel{o}30.configure(0, 0, array[0])
[1000.020] xdg_wm_base{o}3.get_xdg_surface(new id xdg_surface{o}40, wl_surface{o}38)
[1000.021] xdg_surface{o}40.get_toplevel(new id xdg_toplevel{o}41)
[1000.022] xdg_toplevel{o}41.set_parent(xdg_toplevel{o}30)
[1000.023] xdg_toplevel{o}41.set_title("Wechselkurs")
[1000.024] xdg_surface{o}40.set_window_geometry(-4, -30, 244, 151)
[1000.025] xdg_activation_v1{o}26.activate("token-1", wl_surface{o}27)
[1000.026] xdg_toplevel{o}41.destroy()
[1000.027] xdg_surface{o}40.destroy()
[1000.030] xdg_wm_base{o}3.get_xdg_surface(new id xdg_surface{o}40, wl_surface{o}44)
[1000.031] xdg_surface{o}40.get_toplevel(new id xdg_toplevel{o}41)
[1000.032] xdg_toplevel{o}41.set_parent(xdg_toplevel{o}30)
[1000.033] xdg_toplevel{o}41.set_title("Fehler")
[1000.034] xdg_surface{o}40.set_window_geometry(0, 0, 198, 120)
[1000.035] zwp_text_input_v1{o}15.activate(wl_seat{o}10, wl_surface{o}44)
[1000.036] xdg_activation_v1{o}26.activate("token-2", wl_surface{o}99)
"""

# The line numbers of the requests that made the two toplevels still shown.
MAIN, BOX = 4, 18
EXPECTED = compositor._Protocol(
    shown={MAIN: {"title": "Sparbuch", "parent": None, "width": 506},
           BOX: {"title": "Fehler", "parent": MAIN, "width": 198}},
    app_ids={MAIN: "de.sparbuch.Sparbuch"},
    activations=[(14, MAIN), (23, None)])

# (name, separator, whether the line starts with the time of day instead of milliseconds)
NOTATIONS = [("libwayland 1.22 (interface@id)", "@", False),
             ("libwayland 1.23 (interface#id)", "#", False),
             ("libwayland 1.26 (the time of day)", "#", True)]


def written(separator, time_of_day):
    text = SESSION.format(o=separator)
    if time_of_day:  # [1000.012] -> [21:50:10.000012]
        text = re.sub(r"^\[1000\.0(\d\d)\]", r"[21:50:10.0000\1]", text, flags=re.MULTILINE)
    return text


def main():
    tally = Tally()
    with tempfile.TemporaryDirectory() as folder:
        for name, separator, time_of_day in NOTATIONS:
            path = os.path.join(folder, "protocol.log")
            with open(path, "w") as log:
                log.write(written(separator, time_of_day))
            read = compositor._read_protocol(path)
            for field in EXPECTED._fields:
                tally.check(f"{name}: {field}", getattr(read, field) == getattr(EXPECTED, field),
                            f"{getattr(read, field)!r}, expected {getattr(EXPECTED, field)!r}")
    return tally.finish()


if __name__ == "__main__":
    if len(sys.argv) != 1:
        sys.exit(__doc__.split("Usage: ", 1)[1].splitlines()[0])
    sys.exit(main())

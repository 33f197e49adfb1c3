"""Both forms at 200 % on a 1600x1200 X screen (800x600 logical pixels), on the real xcb
platform: each keeps its designed logical size, drawn at twice the pixels, and the savings
form, whose designed place (450,109, 514x303 with its frame) would reach past the right edge of
the 800 logical pixels, is moved just far enough left to be whole: to x = 800 - 514 = 286, y
unchanged. The rate dialog fits where it was designed (216,104). There is no window manager, so
the X window is the client area: physical geometry = logical geometry * 2.

With SPARBUCH_E2E_SHOTS set to a directory, PNGs of the whole screen are left there for a
person to look at (scaling-200-main.png: the savings form alone; scaling-200.png: with the
rate dialog open in front of it); nothing is checked on them. They need xwd (x11-apps) and
ImageMagick's convert, which the tests themselves do not.

The desktop has no accessibility bus: the geometry is read from the X server alone.

Run by run.py: run.py test_scaling.py PATH-TO-SPARBUCH
"""

import os
import subprocess

from testlib import harness
from testlib.checks import expect, expect_equal
from testlib.form import TITLE
from testlib.waits import wait_until

FACTOR = 2
DESKTOP = {"accessibility": False, "screen": "1600x1200x24"}


def run(checks, desktop, executable):
    program = desktop.start([executable], extra_env={"QT_SCALE_FACTOR": str(FACTOR)})
    with checks.check("at 200 % the savings form is 506x276 logical, moved to 286,109"):
        program.wait_for_window(TITLE)
        expect_equal(visible_geometry(program), (286 * FACTOR, 109 * FACTOR, 506 * FACTOR,
                                                 276 * FACTOR), "savings form x, y, w, h")
        shoot(desktop, "scaling-200-main.png")
    with checks.check("at 200 % the rate dialog is 221x122 logical at its place 216,104"):
        main_window = program.window
        program.key("alt+w")
        dialog = wait_until(
            lambda: [w for w, t in program.visible_windows().items() if t == "Wechselkurs"],
            harness.WINDOW_TIMEOUT)
        expect(dialog, "the rate dialog does not appear")
        program.window = dialog[0]
        try:
            geometry = wait_until(lambda: visible_geometry(program),
                                          harness.WINDOW_TIMEOUT)
            expect_equal(geometry, (216 * FACTOR, 104 * FACTOR, 221 * FACTOR, 122 * FACTOR),
                         "rate dialog x, y, w, h")
            shoot(desktop, "scaling-200.png")
        finally:
            program.window = main_window
    if checks.failed:
        checks.note(program.output())
    program.process.kill()


def visible_geometry(program):
    geometry = program.geometry()
    return (geometry.x, geometry.y, geometry.width, geometry.height) if geometry.mapped else None


def shoot(desktop, name):
    directory = os.environ.get("SPARBUCH_E2E_SHOTS")
    if not directory:
        return
    os.makedirs(directory, exist_ok=True)
    dump = subprocess.run(["xwd", "-root", "-silent"], env=desktop.env(), capture_output=True,
                          check=True).stdout
    subprocess.run(["convert", "xwd:-", os.path.join(directory, name)], input=dump,
                   check=True)

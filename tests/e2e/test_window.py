#!/usr/bin/python3
"""The built program on a real X server: its main window appears where and as large as the
form is drawn, is the only window shown at start, is visible to assistive technology, and a
window manager's close request ends the program with exit code 0.

Usage: test_window.py PATH-TO-SPARBUCH
"""

import sys

import harness
import report
from report import expect, expect_equal

TITLE = "Sparbuch"
CLIENT_SIZE = (506, 276)  # the form's 514 x 303 outer size less the frame drawn around it
POSITION = (450, 109)  # without a window manager there is no frame: the client stands there
EXIT_TIMEOUT = 5.0


def main(executable):
    checks = report.Checks()
    with harness.Desktop() as desktop:
        program = desktop.start([executable])

        with checks.check(f"a window titled {TITLE!r} appears"):
            program.wait_for_window(TITLE)
        if checks.failed:
            checks.note(program.output())
            return checks.finish()

        with checks.check("the window is mapped with a client area of 506 x 276"):
            geometry = program.geometry()
            expect(geometry.mapped, "the window is not viewable")
            expect_equal((geometry.width, geometry.height), CLIENT_SIZE, "client size")

        with checks.check("the window opens at 450,109"):
            geometry = program.geometry()
            expect_equal((geometry.x, geometry.y), POSITION, "position")

        with checks.check("the main window is the only window shown at start"):
            expect_equal(list(program.visible_windows().values()), [TITLE], "visible windows")

        with checks.check(f"assistive technology sees the program with its window {TITLE!r}"):
            names = [child.name for child in program.accessible().children()]
            expect(TITLE in names, f"top-level accessibles: {names!r}")

        with checks.check("WM_DELETE_WINDOW ends the program with exit code 0"):
            expect(program.close(), "the close request could not be delivered")
            code = program.wait_exit(EXIT_TIMEOUT)
            expect(code is not None, f"still running {EXIT_TIMEOUT:g} s after the request")
            expect_equal(code, 0, "exit code")

        if checks.failed:
            checks.note(program.output())
    return checks.finish()


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__.rsplit("Usage: ", 1)[1])
    sys.exit(main(sys.argv[1]))

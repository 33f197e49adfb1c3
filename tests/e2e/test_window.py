"""The built program on a real X server: its main window appears where and as large as the
form is designed (the figures come from the form's one geometry table), is the only window shown
at start, is visible to assistive technology, and a window manager's close request ends the
program with exit code 0.

Run by run.py: run.py test_window.py PATH-TO-SPARBUCH
"""

from testlib.checks import expect, expect_equal
from testlib.form import TITLE, designed

EXIT_TIMEOUT = 5.0


def run(checks, desktop, executable):
    # The client area is the designed outer size less the frame drawn around it; without a
    # window manager there is no frame, so the client stands at the designed position.
    client_size = designed("kClientSize")
    position = designed("kFormPos")
    program = desktop.start([executable])

    with checks.check(f"a window titled {TITLE!r} appears"):
        program.wait_for_window(TITLE)
    if checks.failed:
        checks.note(program.output())
        return

    with checks.check("the window is mapped with a client area of %d x %d" % client_size):
        geometry = program.geometry()
        expect(geometry.mapped, "the window is not viewable")
        expect_equal((geometry.width, geometry.height), client_size, "client size")

    with checks.check("the window opens at %d,%d" % position):
        geometry = program.geometry()
        expect_equal((geometry.x, geometry.y), position, "position")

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

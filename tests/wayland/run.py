#!/usr/bin/python3
"""The Wayland road: one run of the window-system checks of road.py on a real headless
compositor, natively or through XWayland, inside a private end-to-end desktop (D-Bus and
AT-SPI, see testlib.harness) and reported as the end-to-end scripts report.

Usage: run.py sway|weston native|xwayland PATH-TO-SPARBUCH

SPARBUCH_VIRTUAL_KEYBOARD names the built virtual keyboard client. The exit status is 0 when
every check passed, 1 otherwise; a compositor or tool that does not come up is a failure.
"""

import sys

import compositor
import road
from testlib import harness
from testlib.checks import run_checks


def main(kind, mode, executable):
    if kind not in ("sway", "weston") or mode not in ("native", "xwayland"):
        sys.exit(__doc__.split("Usage: ", 1)[1].splitlines()[0])

    def body(checks):
        with harness.Desktop() as desktop, \
                compositor.Session(desktop, kind, mode == "xwayland") as session:
            road.run(checks, session, executable)

    return run_checks(body, "the road ran no check")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__.split("Usage: ", 1)[1].splitlines()[0])
    sys.exit(main(*sys.argv[1:]))

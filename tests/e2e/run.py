#!/usr/bin/python3
"""The one entry point of the end-to-end tests: starts a private desktop (Xvfb, D-Bus and the
AT-SPI bus, see harness.py), runs one test script against the built program in it and reports
the checks.

Usage: run.py TEST-SCRIPT PATH-TO-SPARBUCH

A test script is a module beside this file (test_*.py) with a function
`run(checks, desktop, executable)` that starts the program in `desktop` and runs its checks
(testlib.checks.Checks). A script that needs another desktop than the default declares it in a
module-level dict `DESKTOP` of testlib.harness.Desktop's keyword arguments, for instance
`DESKTOP = {"accessibility": False, "screen": "1600x1200x24"}`. The exit status is 0 when
every check passed and 1 otherwise: a control not found, an AT-SPI bus that does not come up
or a desktop that cannot be started is a failure, never a skip.
"""

import importlib
import os
import re
import sys

from testlib import harness
from testlib.checks import run_checks


def main(script, executable):
    name = os.path.splitext(os.path.basename(script))[0]
    if not re.fullmatch(r"test_\w+", name) or \
            not os.path.isfile(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                            name + ".py")):
        sys.exit(f"no test script {script!r} beside run.py")
    test = importlib.import_module(name)

    def body(checks):
        with harness.Desktop(**getattr(test, "DESKTOP", {})) as desktop:
            test.run(checks, desktop, executable)

    return run_checks(body, "the script ran no check")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.split("Usage: ", 1)[1].splitlines()[0])
    sys.exit(main(sys.argv[1], sys.argv[2]))

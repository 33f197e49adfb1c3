"""Starts Orca exactly as Debian's /usr/bin/orca does, with its own command line, except that
Orca does not refuse to start when another Orca of the same user runs elsewhere (a developer's
own screen reader on the real desktop): this one lives on the test's private X server and buses
and cannot meet the other. Never passes --replace, which would kill the other Orca.

Usage: python3 orca_launcher.py [orca options]
"""

import runpy
import sys

ORCA = "/usr/bin/orca"

if __name__ == "__main__":
    if "-r" in sys.argv or "--replace" in sys.argv:
        sys.exit("orca_launcher: --replace would end every other Orca of this user")
    namespace = runpy.run_path(ORCA, run_name="orca_launcher")
    main = namespace["main"]
    main.__globals__["otherOrcas"] = lambda: []
    sys.argv[0] = ORCA
    sys.exit(main())

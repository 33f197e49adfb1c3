"""Starts Orca exactly as Debian's /usr/bin/orca does, with its own command line, except that
Orca does not refuse to start when another Orca of the same user runs elsewhere (a developer's
own screen reader on the real desktop): this one lives on the test's private X server and buses
and cannot meet the other. Never passes --replace, which would kill the other Orca.

Where Orca keeps its settings in GSettings (Orca 51), the settings the environment variable
SPARBUCH_ORCA_SETTINGS names, a JSON list of [schema, key, value], are given to Orca's settings
registry as run-time values before Orca starts, as Orca's own --speech-system option does: that
Orca reads no preferences file, and the test's machine has no dconf of the user's. Orca 43 and 48
have no such registry; they read the preferences folder given with -u.

Usage: python3 orca_launcher.py [orca options]
"""

import json
import os
import runpy
import sys

ORCA = "/usr/bin/orca"
SETTINGS_VARIABLE = "SPARBUCH_ORCA_SETTINGS"


def _give_settings():
    settings = json.loads(os.environ.get(SETTINGS_VARIABLE, "[]"))
    try:
        from orca import gsettings_registry
    except ImportError:  # Orca 43, 48: the preferences file holds them
        return
    registry = gsettings_registry.get_registry()
    for schema, key, value in settings:
        registry.set_runtime_value(schema, key, value)


if __name__ == "__main__":
    if "-r" in sys.argv or "--replace" in sys.argv:
        sys.exit("orca_launcher: --replace would end every other Orca of this user")
    namespace = runpy.run_path(ORCA, run_name="orca_launcher")
    main = namespace["main"]
    # Orca's search for other Orcas of the user: otherOrcas up to Orca 48, other_orcas since.
    for name in ("otherOrcas", "other_orcas"):
        if name in main.__globals__:
            main.__globals__[name] = lambda: []
    _give_settings()
    sys.argv[0] = ORCA
    sys.exit(main())

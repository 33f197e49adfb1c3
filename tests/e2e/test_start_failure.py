"""A start that reaches no window system names its real cause: each row of the table starts the
program in a bad environment, beside a working X server (the private desktop's Xvfb), and the
start must end with exit code 1 (not an abort, no core dump) and exactly one line on standard
error and nothing else. The line names the settings that chose the display and carries the
reason that Qt or the X server reported, in their own words; where the X server works (a bad
platform plugin), it is not blamed, and nowhere is a server said not to answer without its
refusal being quoted.

Run by run.py: run.py test_start_failure.py PATH-TO-SPARBUCH
"""

import glob
import os
import resource
import secrets
import struct
import subprocess
import tempfile

from testlib.checks import expect, expect_equal

DESKTOP = {"accessibility": False}
START_TIMEOUT = 60.0


def free_display():
    """A display number with neither a socket nor a lock file: no X server answers there."""
    for number in range(90, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and \
                not os.path.exists(f"/tmp/.X{number}-lock"):
            return f":{number}"
    raise AssertionError("no free display number between :90 and :199")


def write_wrong_cookie(path):
    # A well-formed MIT cookie for every display that is not the server's.
    def field(data):
        return struct.pack(">H", len(data)) + data

    with open(path, "wb") as f:
        f.write(struct.pack(">H", 0xFFFF) + field(b"") + field(b"") +
                field(b"MIT-MAGIC-COOKIE-1") + field(secrets.token_bytes(16)))


def rows(desktop, scratch):
    """(case, settings, what the line must contain, what it must not contain)"""
    nowhere = free_display()
    wrong_cookie = os.path.join(scratch, "wrong-cookie")
    write_wrong_cookie(wrong_cookie)
    working = {"DISPLAY": desktop.display, "XAUTHORITY": desktop.xauthority}
    never = ["antwortet nicht"]
    return [
        ("DISPLAY unset", {},
         ["Sparbuch: Keine Anzeige gefunden (DISPLAY und WAYLAND_DISPLAY nicht gesetzt): ",
          "could not connect to display"], never),
        ("DISPLAY empty", {"DISPLAY": ""},
         ["Keine Anzeige gefunden (DISPLAY und WAYLAND_DISPLAY nicht gesetzt): ",
          "could not connect to display"], never),
        (f"DISPLAY {nowhere} with no X server", {"DISPLAY": nowhere},
         [f'Die Anzeige lässt sich nicht öffnen (DISPLAY "{nowhere}", WAYLAND_DISPLAY nicht '
          f'gesetzt): ', f"could not connect to display {nowhere}"], never),
        ("a platform plugin that does not exist, beside a working X server",
         dict(working, QT_QPA_PLATFORM="bogus"),
         ['Die Qt-Plattform "bogus" aus QT_QPA_PLATFORM lässt sich nicht starten: ',
          'Could not find the Qt platform plugin "bogus"'],
         never + [desktop.display, "X-Server", "DISPLAY"]),
        ("an X server that refuses the cookie",
         dict(working, XAUTHORITY=wrong_cookie),
         [f'Die Anzeige lässt sich nicht öffnen (DISPLAY "{desktop.display}", ',
          "Invalid MIT-MAGIC-COOKIE-1 key",
          f"could not connect to display {desktop.display}"], never),
        ("a Wayland session without a Wayland server",
         {"XDG_SESSION_TYPE": "wayland", "WAYLAND_DISPLAY": "wayland-77"},
         ['(DISPLAY nicht gesetzt, WAYLAND_DISPLAY "wayland-77"): ', "qt.qpa."], never),
        ("control characters in DISPLAY", {"DISPLAY": nowhere + "\x1b[2J\n"},
         [f'(DISPLAY "{nowhere}?[2J?", '], never + ["\x1b"]),
    ]


def start(executable, settings, scratch, index):
    # A clean display environment plus the row's settings, in a folder of its own where a core
    # dump would land.
    folder = os.path.join(scratch, f"run-{index}")
    runtime = os.path.join(folder, "runtime")  # empty: no Wayland socket is found in it
    os.makedirs(runtime, mode=0o700)
    env = {key: value for key, value in os.environ.items()
           if not key.startswith(("QT_", "WAYLAND_", "XDG_SESSION"))
           and key not in ("DISPLAY", "XAUTHORITY")}
    env.update(XDG_RUNTIME_DIR=runtime, LC_ALL="de_DE.UTF-8", LANG="de_DE.UTF-8")
    env.update(settings)

    def allow_core():
        resource.setrlimit(resource.RLIMIT_CORE,
                           (resource.RLIM_INFINITY, resource.RLIM_INFINITY))

    result = subprocess.run([os.path.abspath(executable)], env=env, cwd=folder,
                            stdin=subprocess.DEVNULL, capture_output=True, timeout=START_TIMEOUT,
                            preexec_fn=allow_core)
    return result, glob.glob(os.path.join(folder, "core*"))


def run(checks, desktop, executable):
    with tempfile.TemporaryDirectory(prefix="sparbuch-start-") as scratch:
        for index, (case, settings, wanted, unwanted) in enumerate(rows(desktop, scratch)):
            with checks.check(f"{case}: exit code 1 and one line that names the cause"):
                result, cores = start(executable, settings, scratch, index)
                stderr = result.stderr.decode(errors="replace")
                checks.note(f"  {case}: {stderr.rstrip()!r}")
                expect_equal(result.returncode, 1, "exit code")
                expect(not cores, f"core dump left behind: {cores!r}")
                expect_equal(result.stdout, b"", "standard output")
                expect(stderr.endswith("\n") and stderr.count("\n") == 1,
                       f"standard error is not one line: {stderr!r}")
                for text in wanted:
                    expect(text in stderr, f"the line lacks {text!r}")
                for text in unwanted:
                    expect(text not in stderr, f"the line has {text!r}")

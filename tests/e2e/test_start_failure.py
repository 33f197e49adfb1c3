"""A start that reaches no window system names its real cause: each row of the table starts the
program in a bad environment, beside a working X server (the private desktop's Xvfb), and the
start must end with exit code 1 (not an abort, no core dump) and exactly one line on standard
error and nothing else. The line names the settings that chose the display and carries the
reason that Qt or the X server reported, in their own words; where the X server works (a bad
platform plugin), it is not blamed, and nowhere is a server said not to answer without its
refusal being quoted. Every platform plugin of Debian's Qt that fails without its device has a
row, also those that give up only when the first window is made (linuxfb) and the one that
starts but can show no widgets (vkkhrdisplay). Qt's vnc plugin,
which would listen on every interface without a password, is refused before it is loaded, from
QT_QPA_PLATFORM and from -platform: the line points to sparbuch-headless. Qt's tuiotouch plugin,
which would take touch events from anyone on a UDP port, is refused the same way, from
QT_QPA_GENERIC_PLUGINS and from -plugin. The program never listens on a socket while it runs.

Run by run.py: run.py test_start_failure.py PATH-TO-SPARBUCH
"""

import glob
import json
import os
import resource
import secrets
import struct
import subprocess
import tempfile
import time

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
    """(case, settings, arguments, what the line must contain, what it must not contain)"""
    nowhere = free_display()
    wrong_cookie = os.path.join(scratch, "wrong-cookie")
    write_wrong_cookie(wrong_cookie)
    kms_config = os.path.join(scratch, "kms.json")
    with open(kms_config, "w") as f:
        json.dump({"device": "/nonexistent/card0"}, f)
    working = {"DISPLAY": desktop.display, "XAUTHORITY": desktop.xauthority}
    never = ["antwortet nicht"]

    def plugin(key):
        return f'Die Qt-Plattform "{key}" aus QT_QPA_PLATFORM lässt sich nicht starten: '

    # A plugin that serves the program to the network is refused, whatever else would work.
    refused = ['Sparbuch: Die Qt-Plattform "vnc" wird nicht gestartet, weil sie das Programm ohne '
               'Kennwort im Netzwerk anbietet; ', "sparbuch-headless"]
    input_refused = ['Sparbuch: Das Qt-Plugin "tuiotouch" wird nicht geladen, weil es Eingaben ohne '
                     'Kennwort aus dem Netzwerk annimmt.']
    return [
        ("DISPLAY unset", {}, [],
         ["Sparbuch: Keine Anzeige gefunden (DISPLAY und WAYLAND_DISPLAY nicht gesetzt): ",
          "could not connect to display"], never),
        ("DISPLAY empty", {"DISPLAY": ""}, [],
         ["Keine Anzeige gefunden (DISPLAY und WAYLAND_DISPLAY nicht gesetzt): ",
          "could not connect to display"], never),
        (f"DISPLAY {nowhere} with no X server", {"DISPLAY": nowhere}, [],
         [f'Die Anzeige lässt sich nicht öffnen (DISPLAY "{nowhere}", WAYLAND_DISPLAY nicht '
          f'gesetzt): ', f"could not connect to display {nowhere}"], never),
        ("a platform plugin that does not exist, beside a working X server",
         dict(working, QT_QPA_PLATFORM="bogus"), [],
         [plugin("bogus"), 'Could not find the Qt platform plugin "bogus"'],
         never + [desktop.display, "X-Server", "DISPLAY"]),
        ("an X server that refuses the cookie",
         dict(working, XAUTHORITY=wrong_cookie), [],
         [f'Die Anzeige lässt sich nicht öffnen (DISPLAY "{desktop.display}", ',
          "Invalid MIT-MAGIC-COOKIE-1 key",
          f"could not connect to display {desktop.display}"], never),
        ("a Wayland session without a Wayland server",
         {"XDG_SESSION_TYPE": "wayland", "WAYLAND_DISPLAY": "wayland-77"}, [],
         ['(DISPLAY nicht gesetzt, WAYLAND_DISPLAY "wayland-77"): ', "qt.qpa."], never),
        ("control characters in DISPLAY", {"DISPLAY": nowhere + "\x1b[2J\n"}, [],
         [f'(DISPLAY "{nowhere}?[2J?", '], never + ["\x1b"]),
        # Debian's Qt platform plugins, each without what it needs. linuxfb gives up only when
        # the main window is made ("Cannot create window: no screens available"); the device is
        # named, so that a machine's /dev/fb0 cannot make it start.
        ("platform xcb with no X server", {"QT_QPA_PLATFORM": "xcb", "DISPLAY": nowhere}, [],
         [plugin("xcb"), f"could not connect to display {nowhere}"], never),
        ("platform wayland with no Wayland server",
         {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": "wayland-77"}, [],
         [plugin("wayland"), "Failed to create wl_display"], never),
        ("platform wayland-egl with no Wayland server",
         {"QT_QPA_PLATFORM": "wayland-egl", "WAYLAND_DISPLAY": "wayland-77"}, [],
         [plugin("wayland-egl"), "Failed to create wl_display"], never),
        ("platform linuxfb with no framebuffer",
         {"QT_QPA_PLATFORM": "linuxfb:fb=/nonexistent/fb0"}, [],
         [plugin("linuxfb:fb=/nonexistent/fb0"),
          "Failed to open framebuffer /nonexistent/fb0", "linuxfb: Failed to initialize screen",
          # Qt's last words are a reason too, after its warnings.
          "; Cannot create window: no screens available."],
         never + ["DISPLAY", ".;"]),
        ("platform eglfs (KMS) with no DRM device",
         {"QT_QPA_PLATFORM": "eglfs", "QT_QPA_EGLFS_INTEGRATION": "eglfs_kms",
          "QT_QPA_EGLFS_KMS_CONFIG": kms_config}, [],
         [plugin("eglfs"), "Could not open DRM device /nonexistent/card0"], never),
        ("platform eglfs (X11) with no X server",
         {"QT_QPA_PLATFORM": "eglfs", "QT_QPA_EGLFS_INTEGRATION": "eglfs_x11",
          "DISPLAY": nowhere}, [],
         [plugin("eglfs"), "Could not open display"], never),
        ("platform minimalegl with no EGL display",
         {"QT_QPA_PLATFORM": "minimalegl", "DISPLAY": nowhere}, [],
         [plugin("minimalegl"), "Could not initialize egl display"], never),
        # The user's -platform is named as the setting that chose the plugin, not the display.
        ("argument -platform linuxfb with no framebuffer, beside a working X server", working,
         ["-platform", "linuxfb:fb=/nonexistent/fb0"],
         ['Die Qt-Plattform "linuxfb:fb=/nonexistent/fb0" aus dem Argument -platform lässt sich '
          'nicht starten: ', "Failed to open framebuffer /nonexistent/fb0"],
         never + [desktop.display, "DISPLAY", "QT_QPA_PLATFORM"]),
        # vkkhrdisplay starts, but draws Vulkan surfaces only: it says so when the main window is
        # made and would run on showing nothing.
        ("platform vkkhrdisplay, which shows no widgets", {"QT_QPA_PLATFORM": "vkkhrdisplay"}, [],
         [plugin("vkkhrdisplay")], never + ["DISPLAY"]),
        ("platform vnc, beside a working X server", dict(working, QT_QPA_PLATFORM="vnc"), [],
         refused, never),
        ("platform VNC:size=800x600", {"QT_QPA_PLATFORM": "VNC:size=800x600"}, [],
         refused, never),
        ("platform xcb;vnc, the X server gone", {"QT_QPA_PLATFORM": "xcb;vnc",
                                                 "DISPLAY": nowhere}, [], refused, never),
        ("argument -platform vnc:port=5999", {}, ["-platform", "vnc:port=5999"], refused, never),
        ("argument --platform Vnc after -platform xcb, beside a working X server", working,
         ["-platform", "xcb", "--platform", "Vnc"], refused, never),
        # So is a generic plugin that takes input from the network.
        ("generic plugin tuiotouch, beside a working X server",
         dict(working, QT_QPA_GENERIC_PLUGINS="evdevkeyboard,TuioTouch"), [], input_refused,
         never),
        ("argument -plugin tuiotouch:udp=4444, beside a working X server", working,
         ["-plugin", "tuiotouch:udp=4444"], input_refused, never),
    ]


def listening_sockets(pid):
    """The sockets the process listens on: its socket descriptors that /proc/net/tcp, tcp6, udp
    or udp6 lists in the listening state (TCP) or bound (UDP)."""
    inodes = set()
    fd_folder = f"/proc/{pid}/fd"
    for fd in os.listdir(fd_folder):
        try:
            target = os.readlink(os.path.join(fd_folder, fd))
        except OSError:
            continue
        if target.startswith("socket:["):
            inodes.add(target[len("socket:["):-1])
    listening = []
    for table, state in (("tcp", "0A"), ("tcp6", "0A"), ("udp", "07"), ("udp6", "07")):
        with open(f"/proc/{pid}/net/{table}") as f:
            for line in f.readlines()[1:]:
                fields = line.split()
                if fields[3] == state and fields[9] in inodes:
                    listening.append(f"{table} {fields[1]}")
    return listening


def start(executable, settings, arguments, scratch, index):
    """Runs the program until it ends; returns its result, the core dumps it left and every
    socket it was seen listening on (a process that listens is ended)."""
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

    out_path = os.path.join(folder, "stdout")
    err_path = os.path.join(folder, "stderr")
    listening = []
    with open(out_path, "wb") as out, open(err_path, "wb") as err:
        process = subprocess.Popen([os.path.abspath(executable)] + arguments, env=env, cwd=folder,
                                   stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                   preexec_fn=allow_core)
        try:
            # Watched while it runs: it must end by itself, without ever listening.
            deadline = time.monotonic() + START_TIMEOUT
            while process.poll() is None:
                try:
                    listening = listening_sockets(process.pid)
                except OSError:
                    listening = []  # it ended between poll() and the look
                if listening or time.monotonic() > deadline:
                    break
                try:
                    process.wait(timeout=0.05)
                except subprocess.TimeoutExpired:
                    pass
        finally:
            if process.poll() is None:
                process.kill()
            returncode = process.wait()
    with open(out_path, "rb") as out, open(err_path, "rb") as err:
        result = subprocess.CompletedProcess(process.args, returncode, out.read(), err.read())
    return result, glob.glob(os.path.join(folder, "core*")), listening


def run(checks, desktop, executable):
    with tempfile.TemporaryDirectory(prefix="sparbuch-start-") as scratch:
        for index, (case, settings, arguments, wanted, unwanted) in \
                enumerate(rows(desktop, scratch)):
            with checks.check(f"{case}: exit code 1 and one line that names the cause"):
                result, cores, listening = start(executable, settings, arguments, scratch, index)
                stderr = result.stderr.decode(errors="replace")
                checks.note(f"  {case}: {stderr.rstrip()!r}")
                expect(not listening, f"the program listened on {listening!r}")
                expect_equal(result.returncode, 1, "exit code")
                expect(not cores, f"core dump left behind: {cores!r}")
                expect_equal(result.stdout, b"", "standard output")
                expect(stderr.endswith("\n") and stderr.count("\n") == 1,
                       f"standard error is not one line: {stderr!r}")
                for text in wanted:
                    expect(text in stderr, f"the line lacks {text!r}")
                for text in unwanted:
                    expect(text not in stderr, f"the line has {text!r}")

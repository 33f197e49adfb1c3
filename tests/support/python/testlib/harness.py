"""Runs a built program on a private X server and desktop buses, and drives it from outside.

Contract:
- `Desktop(accessibility=True)` is a context manager that starts, in a private temporary
  directory: Xvfb on a free display number (chosen by the server through -displayfd) guarded by
  a fresh MIT cookie, a private D-Bus session bus (without service activation, so nothing is
  started behind our back) and, with `accessibility`, the AT-SPI bus launcher on it. On leaving,
  whether normally, by an exception or by SIGTERM/SIGINT/SIGHUP, it ends every process it
  started and every process those left behind, and removes the directory (kept, with the logs,
  when SPARBUCH_E2E_KEEP is set). Should the harness be killed outright, its children die with
  it (PR_SET_PDEATHSIG) and guardian.py ends the rest. Start-up faults raise `HarnessError`
  with the reason and the tail of the failing process's log.
- `Desktop.start(argv)` starts a program in that desktop with QT_QPA_PLATFORM=xcb, the German
  locale and Qt's accessibility switched on, and returns a `Program`.
- `Desktop.xtool(*argv)` runs an X command-line tool (xdotool, xwininfo) against the display.
- `Desktop.start_window_manager()` starts Debian's openbox on the display (configuration and
  cache folders of its own in the private directory, so the user's settings play no part) and
  waits until it manages the screen (it names itself through _NET_SUPPORTING_WM_CHECK).
- `Desktop.end_x_server()` kills the X server outright, as when it crashes.
- `Program.wait_for_window(title)` waits for a visible window of that process whose title is
  exactly `title` and gives it the input focus (a window manager would do that on mapping; here
  there is none). Returns the X window id, or raises `HarnessError` on timeout.
- Keys go in as real XTEST events through xdotool: `Program.key(*names)` for key names
  ("Tab", "Up", "space", "alt+s"), `Program.type_text(text)` for characters; both go to the
  window that has the input focus. `Program.key_down(name)` and `Program.key_up(name)` press
  and release one key on its own (the server repeats a held key unless told otherwise, see
  x11.Connection.set_auto_repeat).
- `Program.visible_windows()` maps the id of every visible window of the program to its title.
- `Program.geometry()` reads the window through xwininfo; `Program.close()` sends
  WM_DELETE_WINDOW; `Program.wait_exit(timeout)` returns the exit code or None.
- `Program.accessible()` connects this process to the desktop's AT-SPI bus
  (`Desktop.a11y_bus_address`; see a11y.py, one desktop per process can be inspected this way)
  and returns the program's application object.
- `RunningProgram` is what Program shares with the other roads' programs (the Wayland road's):
  the process, `output()`, `wait_exit(timeout)`, `accessible()` and the wait of
  `wait_for_window(title)`, each road finding the window its own way.

Every wait is bounded; the default bounds are generous because the sanitizer build starts
slowly on a shared machine. Nothing here asserts: the tests decide what a result means.
"""

import collections
import ctypes
import os
import re
import secrets
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

from testlib import guardian, x11
from testlib.waits import wait_until

WINDOW_TIMEOUT = 60.0
SERVICE_TIMEOUT = 20.0
KEY_DELAY_MS = 30

_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1
_KEEP = bool(os.environ.get("SPARBUCH_E2E_KEEP"))  # keep the logs in the temporary directory
# Run as a script; it imports testlib through the PYTHONPATH it inherits.
_GUARDIAN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "guardian.py")


class HarnessError(RuntimeError):
    """The test environment could not be set up or did not answer in time."""


Geometry = collections.namedtuple("Geometry", "x y width height mapped")


def _die_with_parent():
    # Runs in the child between fork and exec: if the harness is killed outright, the child
    # gets SIGKILL instead of living on as an orphan on a display nobody owns.
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def _write_cookie_file(path):
    # One entry of family FamilyWild with an empty display number matches every display, so the
    # file serves the server (which ignores those fields) and all clients before the display
    # number is known.
    def field(data):
        return struct.pack(">H", len(data)) + data

    entry = struct.pack(">H", 0xFFFF) + field(b"") + field(b"") + \
        field(b"MIT-MAGIC-COOKIE-1") + field(secrets.token_bytes(16))
    with open(os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600), "wb") as f:
        f.write(entry)


_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={dir}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def _tail(path, lines=15):
    try:
        with open(path, errors="replace") as f:
            return "".join(f.readlines()[-lines:])
    except OSError:
        return ""


class Desktop:
    def __init__(self, accessibility=True, screen="1280x1024x24"):
        self._accessibility = accessibility
        self._screen = screen
        self._processes = []
        self._sessions = set()
        self._guardian = None
        self._dir = None
        self._old_handlers = {}
        self._server = None
        self.display = None
        self.xauthority = None
        self.bus_address = None
        self.a11y_bus_address = None

    # --- set-up and clean-up ---------------------------------------------------------------

    def __enter__(self):
        for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            self._old_handlers[signum] = signal.signal(signum, self._on_signal)
        try:
            self._dir = tempfile.mkdtemp(prefix="sparbuch-e2e-")
            self._guardian = subprocess.Popen(
                [sys.executable, _GUARDIAN, self._dir] + (["keep"] if _KEEP else []),
                stdin=subprocess.PIPE, start_new_session=True)
            self._start_x()
            self._start_bus()
            if self._accessibility:
                self._start_accessibility_bus()
        except BaseException:
            self._cleanup()
            raise
        return self

    def __exit__(self, *exc):
        self._cleanup()
        return False

    @staticmethod
    def _on_signal(signum, _frame):
        raise HarnessError(f"interrupted by signal {signum}")

    def _cleanup(self):
        # A second signal must not cut the clean-up short.
        for signum in self._old_handlers:
            signal.signal(signum, signal.SIG_IGN)
        # The program first, then the buses, the X server last: each may still talk to the next.
        for process in reversed(self._processes):
            self._end(process)
        self._processes.clear()
        # What they started and left behind (the accessibility bus daemon and registry).
        guardian.end_sessions(self._sessions)
        if self._guardian:
            self._guardian.stdin.close()
            self._guardian.wait()
            self._guardian = None
        if self._dir and not _KEEP:
            shutil.rmtree(self._dir, ignore_errors=True)
        for signum, handler in self._old_handlers.items():
            signal.signal(signum, handler)
        self._old_handlers.clear()

    @staticmethod
    def _end(process, grace=3.0):
        if process.poll() is not None:
            return
        process.terminate()
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()

    def _spawn(self, argv, log_name, env=None, **kwargs):
        log_path = os.path.join(self._dir, log_name)
        with open(log_path, "wb") as log:
            process = subprocess.Popen(argv, env=env if env is not None else self.env(),
                                       stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                       preexec_fn=_die_with_parent, start_new_session=True,
                                       **kwargs)
        process.log_path = log_path
        self._processes.append(process)
        # A new session's id is its leader's pid.
        self._sessions.add(process.pid)
        self._guardian.stdin.write(f"{process.pid}\n".encode())
        self._guardian.stdin.flush()
        return process

    def _start_x(self):
        self.xauthority = os.path.join(self._dir, "Xauthority")
        _write_cookie_file(self.xauthority)
        read_end, write_end = os.pipe()
        try:
            server = self._spawn(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self._screen,
                 "-nolisten", "tcp", "-noreset", "-auth", self.xauthority],
                "xvfb.log", env=self._base_env(), pass_fds=(write_end,))
        finally:
            os.close(write_end)
        number = self._read_line(read_end, server, SERVICE_TIMEOUT)
        if not number.isdigit():
            raise HarnessError("Xvfb did not start:\n" + _tail(server.log_path))
        self._server = server
        self.display = ":" + number

    def _start_bus(self):
        config = os.path.join(self._dir, "session-bus.conf")
        with open(config, "w") as f:
            f.write(_BUS_CONFIG.format(dir=self._dir))
        read_end, write_end = os.pipe()
        try:
            bus = self._spawn(["dbus-daemon", f"--config-file={config}", "--nofork",
                               "--nopidfile", "--nosyslog", f"--print-address={write_end}"],
                              "session-bus.log", env=self._base_env(), pass_fds=(write_end,))
        finally:
            os.close(write_end)
        self.bus_address = self._read_line(read_end, bus, SERVICE_TIMEOUT)
        if not self.bus_address:
            raise HarnessError("the session bus did not start:\n" + _tail(bus.log_path))

    def _start_accessibility_bus(self):
        # Qt 6.4 registers the application only when it finds the accessibility bus through
        # the session bus's org.a11y.Bus: given the address directly (AT_SPI_BUS_ADDRESS, or the
        # AT_SPI_BUS property that the launcher puts on the X root window when it sees a
        # display) it connects but never shows up on the desktop. So the launcher gets no
        # display and the program no address; only our own AT-SPI client uses it.
        env = self.env()
        del env["DISPLAY"], env["XAUTHORITY"]
        launcher = self._spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                               "at-spi-bus-launcher.log", env=env)

        def address():
            if launcher.poll() is not None:
                raise HarnessError("the AT-SPI bus launcher ended:\n" + _tail(launcher.log_path))
            # Asked only once the name has an owner: the bus has no activation, so the call
            # cannot start a second launcher either way.
            owned = self._bus_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus")
            if owned.split()[-1:] != ["true"]:
                return None
            return self._bus_call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress")

        found = wait_until(address, SERVICE_TIMEOUT)
        if not found:
            raise HarnessError("the AT-SPI bus did not come up:\n" + _tail(launcher.log_path))
        self.a11y_bus_address = found.strip()

    def _bus_call(self, destination, path, method, *args):
        result = subprocess.run(
            ["dbus-send", "--session", "--print-reply=literal", f"--dest={destination}", path,
             method, *args], env=self.env(), capture_output=True, text=True, timeout=10)
        return result.stdout.strip() if result.returncode == 0 else ""

    @staticmethod
    def _read_line(fd, process, timeout):
        # Xvfb and dbus-daemon report readiness by writing one line to a descriptor we pass.
        data = b""
        deadline = time.monotonic() + timeout
        try:
            while not data.endswith(b"\n") and time.monotonic() < deadline:
                ready, _, _ = select.select([fd], [], [], 0.1)
                if ready:
                    chunk = os.read(fd, 256)
                    if not chunk:
                        break
                    data += chunk
                elif process.poll() is not None:
                    break
        finally:
            os.close(fd)
        return data.decode(errors="replace").strip()

    # --- environment -------------------------------------------------------------------------

    def _base_env(self):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("DBUS_", "AT_SPI_", "WAYLAND_", "XDG_SESSION", "QT_"))
               and key not in ("DISPLAY", "XAUTHORITY", "SESSION_MANAGER")}
        env["XDG_RUNTIME_DIR"] = self._dir
        env["GSETTINGS_BACKEND"] = "memory"
        return env

    def env(self, extra=None):
        """The environment of a process on this desktop."""
        env = self._base_env()
        if self.display:
            env["DISPLAY"] = self.display
            env["XAUTHORITY"] = self.xauthority
        if self.bus_address:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        env.update(extra or {})
        return env

    def xtool(self, *argv, timeout=WINDOW_TIMEOUT):
        """Runs an X tool on this display; returns its standard output, raises on failure."""
        try:
            result = subprocess.run(list(argv), env=self.env(), capture_output=True, text=True,
                                    timeout=timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"{argv[0]} did not finish within {timeout:g} s: {argv}")
        if result.returncode != 0:
            raise HarnessError(f"{' '.join(argv)} failed: {result.stderr.strip()}")
        return result.stdout

    def connect(self):
        """A client connection of this process to the desktop's X server (x11.Connection)."""
        return x11.Connection(self.display, self.xauthority)

    def start_window_manager(self):
        home = os.path.join(self._dir, "openbox")
        env = self.env({"XDG_CONFIG_HOME": os.path.join(home, "config"),
                        "XDG_CACHE_HOME": os.path.join(home, "cache")})
        manager = self._spawn(["openbox", "--sm-disable"], "openbox.log", env=env)

        def managing():
            if manager.poll() is not None:
                raise HarnessError("openbox ended:\n" + _tail(manager.log_path))
            with self.connect() as connection:
                check = connection.property(connection.root, "_NET_SUPPORTING_WM_CHECK")
                # The check window names itself too once the manager has set everything up.
                return bool(check) and \
                    connection.property(check[0], "_NET_SUPPORTING_WM_CHECK") == check

        if not wait_until(managing, SERVICE_TIMEOUT):
            raise HarnessError("openbox did not take over the screen:\n" +
                               _tail(manager.log_path))
        return manager

    def end_x_server(self):
        self._server.kill()
        self._server.wait()

    # --- programs ------------------------------------------------------------------------------

    def start(self, argv, extra_env=None, log_name="program.log"):
        env = self.env({"QT_QPA_PLATFORM": "xcb", "LC_ALL": "de_DE.UTF-8",
                        "LANG": "de_DE.UTF-8"})
        if self._accessibility:
            env.update({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1"})
        env.update(extra_env or {})
        return Program(self, self._spawn(list(argv), log_name, env=env))


class RunningProgram:
    """What a started program offers on every road: its process, the tail of its output, its
    exit, its AT-SPI application and the wait for its window. A road's program finds a window
    by its title in `_window_titled(title)` (its key, or None while there is none);
    `_WINDOW` names such a window in the time-out message."""

    _WINDOW = "window"

    def __init__(self, desktop, process):
        self.desktop = desktop
        self.process = process
        self.pid = process.pid
        self.window = None

    def output(self, lines=30):
        """The tail of what the program wrote to stdout and stderr."""
        return _tail(self.process.log_path, lines)

    def wait_for_window(self, title, timeout=WINDOW_TIMEOUT):
        def search():
            if self.process.poll() is not None:
                raise HarnessError(f"the program ended with exit code {self.process.returncode} "
                                   f"before showing its window:\n{self.output()}")
            return self._window_titled(title)

        window = wait_until(search, timeout, interval=0.1)
        if not window:
            raise HarnessError(f"no {self._WINDOW} titled {title!r} within {timeout:g} s")
        self.window = window
        return window

    def _window_titled(self, title):
        raise NotImplementedError

    def wait_exit(self, timeout):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def accessible(self, timeout=SERVICE_TIMEOUT):
        from testlib import a11y  # only here: the rest of the harness runs without python3-gi
        return a11y.application(self.desktop.a11y_bus_address, self.pid, timeout)


class Program(RunningProgram):
    def wait_for_window(self, title, timeout=WINDOW_TIMEOUT):
        window = super().wait_for_window(title, timeout)
        self.desktop.xtool("xdotool", "windowfocus", "--sync", str(window))
        return window

    def _window_titled(self, title):
        result = subprocess.run(
            ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.pid),
             "--name", "^" + re.escape(title) + "$"], env=self.desktop.env(),
            capture_output=True, text=True)
        # xdotool matches names without regard to case; the exact title is checked here.
        for line in result.stdout.split():
            if self.title(int(line)) == title:
                return int(line)
        return None

    def visible_windows(self):
        """{window id: title} of every mapped window of the program."""
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.pid)],
                                env=self.desktop.env(), capture_output=True, text=True)
        return {int(w): self.title(int(w)) for w in result.stdout.split()}

    def title(self, window=None):
        try:
            return self.desktop.xtool("xdotool", "getwindowname",
                                      str(window or self.window)).rstrip("\n")
        except HarnessError:
            return None

    def geometry(self):
        text = self.desktop.xtool("xwininfo", "-id", str(self.window))

        def number(label):
            match = re.search(rf"^\s*{label}:\s*(-?\d+)", text, re.MULTILINE)
            if not match:
                raise HarnessError(f"xwininfo gave no {label}:\n{text}")
            return int(match.group(1))

        return Geometry(number("Absolute upper-left X"), number("Absolute upper-left Y"),
                        number("Width"), number("Height"), "IsViewable" in text)

    def key(self, *names):
        self.desktop.xtool("xdotool", "key", "--clearmodifiers", "--delay", str(KEY_DELAY_MS),
                           *names)

    def key_down(self, name):
        self.desktop.xtool("xdotool", "keydown", name)

    def key_up(self, name):
        self.desktop.xtool("xdotool", "keyup", name)

    def type_text(self, text):
        self.desktop.xtool("xdotool", "type", "--clearmodifiers", "--delay", str(KEY_DELAY_MS),
                           "--", text)

    def close(self):
        """Sends WM_DELETE_WINDOW to the window; False when the window no longer exists."""
        with self.desktop.connect() as connection:
            return connection.send_delete_window(self.window)

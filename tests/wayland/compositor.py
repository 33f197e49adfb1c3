"""Real headless Wayland compositors for the Wayland road, set up inside an end-to-end desktop
(testlib.harness.Desktop, which gives the private D-Bus session bus and the AT-SPI bus).

Contract:
- `Session(desktop, kind, xwayland)` is a context manager that starts, in the desktop's private
  directory, a headless sway (wlroots' headless backend, title bars drawn by the compositor)
  and, for `kind == "weston"`, a weston nested in it as its only window (weston's wayland
  backend: Qt draws the title bars, as under GNOME). sway refuses to run as root, so it runs
  as the unprivileged user `nobody` (setpriv), in a runtime directory of its own; weston and
  the program run as the caller. With `xwayland` the compositor the program talks to starts
  XWayland and `Session.display` names it. The virtual keyboard (virtual_keyboard, built
  beside the tests) joins sway's seat before any program starts, so every client meets a seat
  with a keyboard from its first frame. Every process ends with the desktop.
- `Session.start(argv)` starts a program on the compositor: natively through Qt's wayland
  plugin (no QT_QPA_PLATFORM, WAYLAND_DISPLAY and XDG_SESSION_TYPE=wayland as a Wayland session
  gives them, so the program picks the plugin), or with `xwayland` through the xcb plugin;
  the German locale and Qt's accessibility switched on, no DISPLAY natively and no
  WAYLAND_DISPLAY through XWayland. Returns a `Program`.
- `Session.key(*names)` and `Session.type_text(text)` type on the virtual keyboard ("Tab",
  "alt+s", "super+Tab"); each returns once the compositor has handled the events.
- `Session.toplevels()` lists the toplevel windows as the compositor knows them, each a
  `Toplevel(key, title, parent, focused, width)`: natively from the protocol the compositor received
  (xdg_toplevel.set_title, set_parent, destroy; WAYLAND_DEBUG=server), `parent` the key of the
  parent toplevel; through XWayland from the X server (WM_TRANSIENT_FOR, the window manager's
  _NET_ACTIVE_WINDOW where it keeps one). `focused` is sway's keyboard focus where sway
  manages the window, else None. `width` is the window's width as the client gave it to the
  compositor natively (xdg_surface.set_window_geometry: with the title bar where Qt draws it),
  else None.
- `Session.focus_toplevel(title)` asks the compositor to activate the toplevel so titled, as a
  click on it would: sway through its IPC (`swaymsg [title=...] focus`), weston through its
  window switcher (Super+Tab moves to the next window: the savings form while the dialog is
  the active one, weston having no IPC).
- `Session.taskbar_icon(key)` says where a taskbar finds the toplevel's icon: its app id
  natively, the size of its _NET_WM_ICON through XWayland.
- `Session.watch_activation()` starts noting the program's activation requests and
  `Session.activation_requested(mark, key)` says whether one for toplevel `key` came since:
  xdg_activation_v1.activate natively, _NET_ACTIVE_WINDOW to the root window through XWayland;
  `offers_activation` is False where the compositor takes no such request (weston natively).
- `hands_focus_back_late` (weston's XWayland), `leaves_focus_nowhere` (weston 16 natively) and
  `qt_draws_title_bars` (weston natively) name what the compositor decides, for the checks that
  depend on it.
- `Session.screenshot(path)` writes a PNG of the whole screen (grim on sway; weston's window
  shows inside it).
- `Program` offers what testlib.form's Form needs of testlib.harness.Program: `window` (the key
  of the main toplevel), `visible_windows()` ({key: title} of the program's toplevels),
  `key`, `type_text`, and from testlib.harness.RunningProgram `accessible()`, `output()`,
  `wait_exit(timeout)` and `wait_for_window(title)`, which waits for the toplevel and returns
  its key.
"""

import collections
import glob
import os
import re
import select
import shutil
import subprocess
import time

from testlib import harness, x11
from testlib.waits import wait_until

WINDOW_TIMEOUT = harness.WINDOW_TIMEOUT
SERVICE_TIMEOUT = harness.SERVICE_TIMEOUT
SCREEN = (1280, 1024)
# StructureNotifyMask and SubstructureNotifyMask of X.h: EWMH clients send _NET_ACTIVE_WINDOW
# with the second, Qt with the first.
_ROOT_MESSAGES = (1 << 17) | (1 << 19)
UNPRIVILEGED = "65534"  # nobody and nogroup on Debian
VIRTUAL_KEYBOARD = os.environ.get("SPARBUCH_VIRTUAL_KEYBOARD", "")

Toplevel = collections.namedtuple("Toplevel", "key title parent focused width")

# sway draws title bars on every window; activation requests (xdg-activation, _NET_ACTIVE_WINDOW)
# move the focus as GNOME and KDE Plasma do for the application that has it.
_SWAY_CONFIG = """output HEADLESS-1 resolution {width}x{height}
default_border normal
default_floating_border normal
focus_on_window_activation focus
xwayland {xwayland}
"""
# The lines of WAYLAND_DEBUG=server that say what a client asked of its toplevels. An object is
# written interface@id by libwayland up to 1.22 (Debian 12) and interface#id from 1.23 on
# (Debian 13). A line starts with the time: milliseconds ([1234567.890]) up to 1.23, the time of
# day ([21:50:12.123456]) in 1.26 (Debian unstable), which may add the thread (TID#n) and the
# event queue ({name}) after it.
_ID = r"[@#]\d+"
_LINE = r"^\[\s*[\d.:]+\]\s+(?:TID#\d+\s+)?(?:\{[^}]*\}\s+)?"
_MADE = re.compile(_LINE + rf"(xdg_surface{_ID})\.get_toplevel\(new id (xdg_toplevel{_ID})\)")
_XDG_SURFACE = re.compile(_LINE + rf"xdg_wm_base{_ID}\.get_xdg_surface\("
                          rf"new id (xdg_surface{_ID}), (wl_surface{_ID})\)")
_ACTIVATE = re.compile(_LINE + rf"xdg_activation_v1{_ID}\.activate\(\"[^\"]*\", "
                       rf"(wl_surface{_ID})\)")
_GEOMETRY = re.compile(_LINE + rf"(xdg_surface{_ID})\.set_window_geometry\("
                       r"-?\d+, -?\d+, (\d+), (\d+)\)")
_APP_ID = re.compile(_LINE + rf"(xdg_toplevel{_ID})\.set_app_id\(\"([^\"]*)\"\)")
_REQUEST = re.compile(_LINE + rf"(xdg_toplevel{_ID})\.(set_title|set_parent|destroy)"
                      r"\((.*)\)\s*$")


class Session:
    def __init__(self, desktop, kind, xwayland):
        if kind not in ("sway", "weston"):
            raise ValueError(f"no compositor {kind!r}")
        self.desktop = desktop
        self.kind = kind
        self.xwayland = xwayland
        self.display = None
        self._dir = os.path.join(desktop._dir, f"{kind}-session")
        self._sway_dir = None
        self._sway_socket = None
        self._sway_ipc = None
        self._protocol_log = None
        self._socket = None
        self._keyboard = None

    # --- set-up ----------------------------------------------------------------------------

    def __enter__(self):
        if not VIRTUAL_KEYBOARD or not os.access(VIRTUAL_KEYBOARD, os.X_OK):
            raise harness.HarnessError("SPARBUCH_VIRTUAL_KEYBOARD names no built "
                                       f"virtual_keyboard: {VIRTUAL_KEYBOARD!r}")
        os.makedirs(self._dir, mode=0o700)
        self._start_sway(xwayland=self.xwayland and self.kind == "sway")
        self._start_keyboard()
        if self.kind == "weston":
            self._start_weston()
        else:
            self._socket = self._sway_socket
            self._protocol_log = self._sway.log_path
        return self

    def __exit__(self, *exc):
        if self._keyboard and self._keyboard.poll() is None:
            self._keyboard.stdin.close()
        return False

    def _start_sway(self, xwayland):
        # sway's runtime directory must be its own; the desktop's directory is opened for
        # traversal only, so nobody can reach it.
        os.chmod(self.desktop._dir, 0o711)
        self._sway_dir = os.path.join(self.desktop._dir, "sway-runtime")
        os.mkdir(self._sway_dir, 0o700)
        shutil.chown(self._sway_dir, int(UNPRIVILEGED), int(UNPRIVILEGED))
        config = os.path.join(self._sway_dir, "config")
        with open(config, "w") as f:
            f.write(_SWAY_CONFIG.format(width=SCREEN[0], height=SCREEN[1],
                                        xwayland="force" if xwayland else "disable"))
            if xwayland:
                # Commands of the configuration run once XWayland is ready. sway's XWayland
                # takes clients of its own user only; the program and the tests run as root.
                f.write(f"exec sh -c 'xhost +si:localuser:root && "
                        f"echo \"$DISPLAY\" > {self._sway_dir}/display'\n")
        env = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "HOME": self._sway_dir,
               "XDG_RUNTIME_DIR": self._sway_dir, "WLR_BACKENDS": "headless",
               "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman",
               "WAYLAND_DEBUG": "server", "LC_ALL": "C.UTF-8"}
        self._sway = self.desktop._spawn(
            ["setpriv", f"--reuid={UNPRIVILEGED}", f"--regid={UNPRIVILEGED}", "--clear-groups",
             "sway", "--config", config], "sway.log", env=env)

        def ready():
            if self._sway.poll() is not None:
                raise harness.HarnessError("sway ended:\n" + harness._tail(self._sway.log_path))
            sockets = glob.glob(os.path.join(self._sway_dir, "sway-ipc.*.sock"))
            display = os.path.join(self._sway_dir, "display")
            return sockets and os.path.exists(os.path.join(self._sway_dir, "wayland-1")) and \
                (not xwayland or os.path.getsize(display) if os.path.exists(display) else
                 not xwayland)

        if not wait_until(ready, SERVICE_TIMEOUT):
            raise harness.HarnessError("sway did not come up:\n" +
                                       harness._tail(self._sway.log_path))
        self._sway_ipc = glob.glob(os.path.join(self._sway_dir, "sway-ipc.*.sock"))[0]
        self._sway_socket = os.path.join(self._sway_dir, "wayland-1")
        if xwayland:
            with open(os.path.join(self._sway_dir, "display")) as f:
                self.display = f.read().strip()

    def _start_keyboard(self):
        env = self.desktop.env({"WAYLAND_DISPLAY": self._sway_socket})
        env.pop("DISPLAY", None)
        self._keyboard_log = os.path.join(self._dir, "virtual-keyboard.log")
        with open(self._keyboard_log, "wb") as log:
            self._keyboard = subprocess.Popen(
                [VIRTUAL_KEYBOARD], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                stderr=log, preexec_fn=harness._die_with_parent)
        # Ended with the desktop's other processes.
        self._keyboard.log_path = self._keyboard_log
        self.desktop._processes.append(self._keyboard)
        self._answer("the virtual keyboard", "ready")

    def _start_weston(self):
        env = self.desktop.env({"WAYLAND_DISPLAY": self._sway_socket,
                                "XDG_RUNTIME_DIR": self._dir, "WAYLAND_DEBUG": "server"})
        env.pop("DISPLAY", None)
        # weston's desktop shell fades a closed window out and moves the keyboard focus to the
        # window below only once the fade has released the closed surface: about a second on a
        # software-rendered headless output, and no client request shortens it (weston 10 has
        # no xdg-activation, and its X window manager ignores _NET_ACTIVE_WINDOW requests). The
        # fade is switched off, so the focus moves when the window closes, as under GNOME.
        config = os.path.join(self._dir, "weston.ini")
        with open(config, "w") as f:
            f.write("[shell]\nclose-animation=none\nstartup-animation=none\n")
        argv = ["weston", f"--config={config}", "--backend=wayland-backend.so", "--use-pixman",
                "--socket=weston", f"--width={SCREEN[0]}", f"--height={SCREEN[1] - 40}",
                "--idle-time=0"]
        if self.xwayland:
            argv.append("--xwayland")
        self._weston = self.desktop._spawn(argv, "weston.log", env=env)
        socket = os.path.join(self._dir, "weston")

        def ready():
            if self._weston.poll() is not None:
                raise harness.HarnessError("weston ended:\n" +
                                           harness._tail(self._weston.log_path))
            # The desktop shell's panel is weston's first toplevel-like surface: once it has
            # drawn, weston is ready for clients.
            if not os.path.exists(socket) or \
                    "weston_desktop_shell" not in _read(self._weston.log_path):
                return None
            if not self.xwayland:
                return True
            found = re.search(r"xserver listening on display (:\d+)",
                              _read(self._weston.log_path))
            return found and found.group(1)

        found = wait_until(ready, SERVICE_TIMEOUT)
        if not found:
            raise harness.HarnessError("weston did not come up:\n" +
                                       harness._tail(self._weston.log_path))
        if self.xwayland:
            self.display = found
        self._socket = socket
        self._protocol_log = self._weston.log_path

    # --- programs and input ------------------------------------------------------------------

    def start(self, argv, extra_env=None, log_name="program.log"):
        runtime = os.path.join(self._dir, "program-runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env = self.desktop.env({"LC_ALL": "de_DE.UTF-8", "LANG": "de_DE.UTF-8",
                                "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1",
                                "XDG_RUNTIME_DIR": runtime})
        env.pop("XAUTHORITY", None)
        if self.xwayland:
            env.update({"DISPLAY": self.display, "QT_QPA_PLATFORM": "xcb"})
        else:
            # As a Wayland session starts it: the program chooses Qt's wayland plugin itself.
            env.pop("DISPLAY", None)
            env.update({"WAYLAND_DISPLAY": self._socket, "XDG_SESSION_TYPE": "wayland"})
            # Qt 6.4's wayland plugin leaves its Wayland proxies (the globals, every
            # xdg-activation token) and its keymap allocated at exit, with the program's frames
            # on some of those stacks; the sanitizer build checks the program's own allocations
            # for leaks on X11 (the end-to-end tests and the XWayland roads), not here.
            if "ASAN_OPTIONS" in env:
                env["ASAN_OPTIONS"] += ":detect_leaks=0"
        env.update(extra_env or {})
        return Program(self, self.desktop._spawn(list(argv), log_name, env=env))

    def _answer(self, what, expected="ok"):
        ready, _, _ = select.select([self._keyboard.stdout], [], [], SERVICE_TIMEOUT)
        line = self._keyboard.stdout.readline().decode(errors="replace").strip() \
            if ready else None
        if line != expected:
            raise harness.HarnessError(f"{what} answered {line!r}:\n" +
                                       harness._tail(self._keyboard_log))

    def _command(self, line):
        self._keyboard.stdin.write((line + "\n").encode())
        self._keyboard.stdin.flush()
        self._answer(f"the virtual keyboard, asked {line!r},")

    def key(self, *names):
        self._command("key " + " ".join(names))

    def type_text(self, text):
        self._command("type " + text)

    # --- state -------------------------------------------------------------------------------

    def toplevels(self):
        if self.xwayland:
            return self._x_toplevels()
        focused = self._sway_focus() if self.kind == "sway" else {}
        return [Toplevel(key, entry["title"], entry["parent"],
                         focused.get(entry["title"]) if self.kind == "sway" else None,
                         entry["width"])
                for key, entry in _read_protocol(self._protocol_log).shown.items()]

    def _x_toplevels(self):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": self.display,
               "XAUTHORITY": self._xauthority()}
        listed = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", ""],
                                env=env, capture_output=True, text=True, timeout=SERVICE_TIMEOUT)
        focused = self._sway_focus() if self.kind == "sway" else {}
        result = []
        with x11.Connection(self.display, self._xauthority()) as connection:
            active = connection.property(connection.root, "_NET_ACTIVE_WINDOW")
            for window in (int(w) for w in listed.stdout.split()):
                title = connection.net_name(window)
                if title is None:
                    continue  # not a window of ours (XWayland's own, a frame)
                focus = focused.get(title) if self.kind == "sway" else \
                    (bool(active) and active[0] == window)
                result.append(Toplevel(window, title, connection.transient_for(window), focus,
                                       None))
        return result

    def _xauthority(self):
        # XWayland under both compositors takes every local client; Xlib wants a file anyway.
        path = os.path.join(self._dir, "Xauthority")
        if not os.path.exists(path):
            open(path, "wb").close()
        return path

    def _swaymsg(self, *argv):
        result = subprocess.run(["swaymsg", "--socket", self._sway_ipc, *argv],
                                capture_output=True, text=True, timeout=SERVICE_TIMEOUT)
        if result.returncode != 0:
            raise harness.HarnessError(f"swaymsg {' '.join(argv)} failed: "
                                       f"{result.stdout.strip()} {result.stderr.strip()}")
        return result.stdout

    def _sway_focus(self):
        """{title: focused} of every window sway manages."""
        import json
        found = {}
        pending = [json.loads(self._swaymsg("--raw", "-t", "get_tree"))]
        while pending:
            node = pending.pop()
            if node.get("type") in ("con", "floating_con") and node.get("pid"):
                found[node.get("name")] = bool(node.get("focused"))
            pending.extend(node.get("nodes", []) + node.get("floating_nodes", []))
        return found

    @property
    def hands_focus_back_late(self):
        """True where the compositor moves the keyboard focus to the window below a closed one
        only after a while, whatever the program asks: weston's X window manager ignores
        activation requests and resets every focus change a client makes, and XWayland gives
        up the closed window's surface only about a second after it is unmapped."""
        return self.kind == "weston" and self.xwayland

    @property
    def leaves_focus_nowhere(self):
        """True where the compositor gives the keyboard focus to no window when a dialog closes,
        whatever the program asks, until the user picks a window: weston 16 natively (Debian
        unstable; weston 10 and 14 give it to the window below), which takes no activation
        request from a client either."""
        return self.kind == "weston" and not self.xwayland and _weston_major() >= 16

    def taskbar_icon(self, key):
        """What a taskbar takes the icon of toplevel `key` from: natively its app id (the name of
        the desktop entry that holds the icon), through XWayland the size of the first image of
        _NET_WM_ICON ("32x32"); None when there is none."""
        if self.xwayland:
            with x11.Connection(self.display, self._xauthority()) as connection:
                icon = connection.property(key, "_NET_WM_ICON")
            return f"{icon[0]}x{icon[1]}" if icon and len(icon) >= 2 else None
        return _read_protocol(self._protocol_log).app_ids.get(key)

    @property
    def offers_activation(self):
        """Whether a client can ask this compositor to activate a window: xdg-activation
        natively on sway, _NET_ACTIVE_WINDOW through XWayland; weston 10 and 14 have neither
        natively."""
        return self.xwayland or self.kind == "sway"

    def watch_activation(self):
        """Starts noting the program's activation requests; give the result to
        activation_requested."""
        if self.xwayland:
            return _ActivationWatcher(self.display, self._xauthority())
        with open(self._protocol_log, errors="replace") as log:
            return sum(1 for _ in log)

    def activation_requested(self, mark, key):
        """Whether the program asked for the activation of toplevel `key` since `mark`."""
        if self.xwayland:
            return key in mark.requested()
        return any(number > mark and activated == key
                   for number, activated in _read_protocol(self._protocol_log).activations)

    @property
    def qt_draws_title_bars(self):
        """True where the program draws its own title bars: natively on weston, which offers no
        server-side decorations."""
        return self.kind == "weston" and not self.xwayland

    def focus_toplevel(self, title):
        if self.kind == "sway":
            self._swaymsg(f'[title="^{re.escape(title)}$"]', "focus")
        else:
            self.key("super+Tab")

    def screenshot(self, path):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"),
               "WAYLAND_DISPLAY": self._sway_socket, "XDG_RUNTIME_DIR": self._sway_dir}
        subprocess.run(["grim", path], env=env, check=True, capture_output=True,
                       timeout=SERVICE_TIMEOUT)


class _ActivationWatcher:
    """The _NET_ACTIVE_WINDOW requests sent to the root window of an X server, as a window
    manager receives them."""

    def __init__(self, display, xauthority):
        self._connection = x11.Connection(display, xauthority)
        self._atom = self._connection.atom("_NET_ACTIVE_WINDOW")
        x11._xlib.XSelectInput(self._connection.handle, self._connection.root, _ROOT_MESSAGES)
        self._connection.sync()
        self._requested = set()

    def requested(self):
        while True:
            event = self._connection.next_event(time.monotonic())
            if event is None:
                return self._requested
            if event.type == x11.CLIENT_MESSAGE and event.client.message_type == self._atom:
                self._requested.add(event.client.window)

    def __del__(self):
        self._connection.close()


class Program(harness.RunningProgram):
    _WINDOW = "toplevel"

    def __init__(self, session, process):
        super().__init__(session.desktop, process)
        self.session = session

    def visible_windows(self):
        return {toplevel.key: toplevel.title for toplevel in self.session.toplevels()}

    def _window_titled(self, title):
        keys = [key for key, shown in self.visible_windows().items() if shown == title]
        return keys[0] if keys else None

    def key(self, *names):
        self.session.key(*names)

    def type_text(self, text):
        self.session.type_text(text)


_Protocol = collections.namedtuple("_Protocol", "shown app_ids activations")


def _read_protocol(path):
    """What a client asked of its toplevels, from the compositor's WAYLAND_DEBUG=server log:
    `shown`, {key: {"title", "parent", "width"}} of the toplevels not destroyed; `app_ids`,
    {key: app id} of every toplevel that set one; `activations`, the (line, key) of each
    xdg_activation_v1.activate, key the toplevel on the surface then (None where there is
    none). A client reuses the number of a destroyed object, so a toplevel is known by the line
    of the request that made it, and an object number by the toplevel it stands for now."""
    current = {}  # xdg_toplevel -> key
    surfaces = {}  # xdg_surface -> the key of the toplevel made on it
    xdg_surfaces = {}  # xdg_surface -> its wl_surface
    on_surface = {}  # wl_surface -> the key of the toplevel made on it
    shown = {}
    app_ids = {}
    activations = []
    with open(path, errors="replace") as log:
        for number, line in enumerate(log, 1):
            found = _XDG_SURFACE.match(line)
            if found:
                xdg_surfaces[found.group(1)] = found.group(2)
                continue
            made = _MADE.match(line)
            if made:
                current[made.group(2)] = number
                surfaces[made.group(1)] = number
                if made.group(1) in xdg_surfaces:
                    on_surface[xdg_surfaces[made.group(1)]] = number
                shown[number] = {"title": None, "parent": None, "width": None}
                continue
            found = _ACTIVATE.match(line)
            if found:
                activations.append((number, on_surface.get(found.group(1))))
                continue
            geometry = _GEOMETRY.match(line)
            if geometry:
                if surfaces.get(geometry.group(1)) in shown:
                    shown[surfaces[geometry.group(1)]]["width"] = int(geometry.group(2))
                continue
            found = _APP_ID.match(line)
            if found:
                if found.group(1) in current:
                    app_ids[current[found.group(1)]] = found.group(2)
                continue
            found = _REQUEST.match(line)
            if not found or found.group(1) not in current:
                continue
            name, request, argument = found.groups()
            key = current[name]
            if request == "destroy":
                del current[name]
                shown.pop(key, None)
            elif request == "set_title":
                shown[key]["title"] = _string_argument(argument)
            else:
                shown[key]["parent"] = current.get(argument)
    return _Protocol(shown, app_ids, activations)


def _weston_major():
    """The major version of the installed weston ("weston 16.0.0" -> 16)."""
    found = re.search(r"weston (\d+)\.", subprocess.run(
        ["weston", "--version"], capture_output=True, text=True, timeout=SERVICE_TIMEOUT).stdout)
    if not found:
        raise harness.HarnessError("weston --version names no version")
    return int(found.group(1))


def _read(path):
    with open(path, errors="replace") as f:
        return f.read()


def _string_argument(text):
    # WAYLAND_DEBUG prints a string argument in double quotes, without escaping.
    return text[1:-1] if len(text) >= 2 and text[0] == text[-1] == '"' else text


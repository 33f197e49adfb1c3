"""The headless road, started as `make run` starts it without a display: scripts/sparbuch-headless.

Usage: test_headless.py SCRIPT PROGRAM

Checks that the run holds no listening TCP and no bound UDP socket (IPv4 and IPv6) and serves
VNC on a Unix socket of mode 0600 in its private directory, that the password file and the X
cookie are private, that the X display refuses a client without the cookie, and that a VNC
client without the password or with a wrong one is refused and one with the printed password
sees the program's window. The runs that cannot set up such a server are test_refusals.py's.

No other user reaches the server: as `nobody` (setpriv; this needs root, or sudo without a
password, and fails saying so without either) every connection to the socket is refused by the
kernel, and a flood of such attempts leaves the run and a login with the password working. A
storm of wrong passwords over the socket does not lock out the right one, which gets in at once.
Every run starts with a descriptor limit of 4096, as from a shell that raised it: a flood of this
user's own connections (what a forwarded port lets in) until the server takes no more leaves it
running with its log within 1 MiB, and a login works once the flood is over.
The folder the run's directory is made in is open to every user for this (mode 0711), so that
what keeps the other user out is the run's own directory and socket.

The desktop has a window manager: the program's window gets caption buttons (a frame with a
title bar, and close, minimise, maximise and move among its allowed actions), can be dragged by
its title bar, and Alt+F4 ends the program with exit code 0.

Nothing of a run is left behind however it ends: Ctrl+C, SIGTERM to the script, closing the
window, Alt+F4, SIGKILL of the script, and TERM to the whole process group followed by KILL two
seconds later (what a service manager does). "Of the run" is every process below the script and
every process anywhere that carries the run's X cookie in its environment (a D-Bus launcher that
the program started would, though it leaves the tree). After a SIGKILL the private directory
stays, and the next run removes it; a live run's directory and anything not ours and private
(a directory of mode 0755, a symbolic link, a file) stay.
"""

import collections
import json
import os
import resource
import select
import shutil
import signal
import socket
import stat
import struct
import subprocess
import sys
import tempfile
import time

import rfb
from testlib import checks, procfs
from testlib.procfs import alive, command_line, process_tree
from testlib.waits import wait_until

SCRIPT, PROGRAM = sys.argv[1], sys.argv[2]
START_TIMEOUT = 60.0
# How long a stopped run may take to end before it counts as hanging: the wait ends as soon as the
# run has ended.
STOP_GRACE = 20

tally = checks.Tally()
check = tally.check


def option(argv, name):
    return argv[argv.index(name) + 1] if name in argv[:-1] else None


def environment_of(pid):
    try:
        return procfs.environment(pid)
    except OSError:
        return {}


# --- the run --------------------------------------------------------------------------------

def run_env(runtime):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "SPARBUCH_VNC_PORT")}
    env["XDG_RUNTIME_DIR"] = runtime
    return env


def end_run(proc, known=()):
    """Ends whatever is left of a run: its process group, every process below the script (the
    server runs in a session of its own) and the `known` processes of the run."""
    for pid in set(process_tree(proc.pid)) | set(known):
        if pid != proc.pid and alive(pid):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    proc.wait()


# The descriptor limit a run starts with, as from a shell that raised it (many desktops do): above
# the 1024 descriptors select() can wait on, which the server must not inherit.
RUN_FILE_LIMIT = 4096


def as_from_a_terminal():
    # A shell starts a background job with SIGINT ignored, and a run started with it ignored could
    # not trap it: the script starts as from a terminal, however this test was started.
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    _soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    wanted = RUN_FILE_LIMIT if hard == resource.RLIM_INFINITY else min(RUN_FILE_LIMIT, hard)
    resource.setrlimit(resource.RLIMIT_NOFILE, (wanted, hard))


def start(program, runtime):
    return subprocess.Popen(["bash", SCRIPT, program], env=run_env(runtime),
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, start_new_session=True,
                            preexec_fn=as_from_a_terminal)


def read_announcement(proc):
    """The socket and the password the run prints, or (None, None, text so far); read up to
    its last line, which says how to stop it."""
    text, path, password = "", None, None
    deadline = time.monotonic() + START_TIMEOUT
    while "Stop with Ctrl+C.\n" not in text and time.monotonic() < deadline:
        ready, _, _ = select.select([proc.stdout], [], [], 0.5)
        if not ready:
            continue
        chunk = os.read(proc.stdout.fileno(), 4096).decode()
        if not chunk:
            break
        text += chunk
        for line in text.splitlines():
            if line.startswith("Sparbuch is served over VNC on the socket "):
                path = line.split(" on the socket ", 1)[1].split(" (")[0]
            if line.startswith("VNC password for this run: "):
                password = line.split(": ", 1)[1].strip()
    return path, password, text


def x_tool(display, xauthority, *argv):
    env = dict(os.environ, DISPLAY=display, XAUTHORITY=xauthority)
    return subprocess.run(argv, env=env, capture_output=True, text=True, timeout=20)


def window_geometry(display, xauthority, window):
    fields = {}
    for line in x_tool(display, xauthority, "xwininfo", "-id", window).stdout.splitlines():
        key, _, value = line.strip().partition(":")
        fields[key] = value.strip()
    return tuple(int(fields[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                          "Width", "Height"))


def check_screen(screen, geometry):
    x0, y0, w, h = geometry
    inside = [screen.pixel(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)]
    outside = [screen.pixel(x, y) for y in range(screen.height) for x in range(screen.width)
               if not (x0 <= x < x0 + w and y0 <= y < y0 + h)]
    background = collections.Counter(outside).most_common(1)[0][0]
    covered = sum(1 for p in inside if p != background) / len(inside)
    colours = len(set(inside))
    check("the window's area differs from the desktop around it", covered > 0.9,
          f"{covered:.0%} of it differs from {background:06x}")
    print(f"      ({covered:.0%} of the window differs from the desktop's {background:06x}; "
          f"{colours} colours)")
    check("the window shows its controls (many colours)", colours >= 8, f"{colours} colours")


def private(path, mode):
    info = os.stat(path)
    return stat.S_IMODE(info.st_mode) == mode and info.st_uid == os.getuid()


class ServedRun:
    """One run of the script up to the program's window; `ok` is False when it got no further."""

    def __init__(self, runtime):
        self.runtime = runtime
        self.proc = start(PROGRAM, runtime)
        self.tree = []
        self.socket, self.password, self.announcement = read_announcement(self.proc)
        self.ok = False
        check("the run prints its VNC socket and a one-time password",
              self.socket is not None and self.password is not None and len(self.password) == 8,
              self.announcement)
        if self.password is None:
            return
        # The program may still be between fork and exec when the password shows.
        found = wait_until(self.find_processes, START_TIMEOUT)
        check("Xvnc serves the run and the program runs in it", found,
              str([command_line(p) for p in process_tree(self.proc.pid)]))
        if not found:
            return
        xvnc, program = found
        self.xvnc = xvnc[0]
        self.tree = process_tree(self.proc.pid)
        self.password_file = option(command_line(xvnc[0]), "-PasswordFile")
        self.private_dir = os.path.dirname(self.password_file or "")
        environment = procfs.environment(program[0])
        self.display = environment.get("DISPLAY", "")
        self.xauthority = environment.get("XAUTHORITY", os.devnull)
        self.windows = wait_until(self.find_windows, START_TIMEOUT, 0.3) or []
        check("the program's window is on the VNC display", self.windows)
        self.tree = self.processes()  # now with every process the program started
        self.ok = bool(self.windows)

    def processes(self):
        """Every process of the run: below the script, or anywhere with the run's cookie."""
        found = set(process_tree(self.proc.pid))
        for entry in os.listdir("/proc"):
            if entry.isdigit() and \
                    environment_of(int(entry)).get("XAUTHORITY") == self.xauthority:
                found.add(int(entry))
        return sorted(found)

    def find_processes(self):
        tree = process_tree(self.proc.pid)
        xvnc = [p for p in tree if os.path.basename((command_line(p) or [""])[0]) == "Xvnc"]
        program = [p for p in tree if command_line(p)[:1] == [PROGRAM]]
        return (xvnc, program) if len(xvnc) == 1 and len(program) == 1 else None

    def find_windows(self):
        found = x_tool(self.display, self.xauthority, "xdotool", "search", "--onlyvisible",
                       "--name", "^Sparbuch$")
        return found.stdout.split() if found.returncode == 0 else None

    def kill(self):
        end_run(self.proc, set(self.tree) | set(self.processes()))

    def check_ended(self, how, expected_code, directory_removed=True):
        try:
            code = self.proc.wait(STOP_GRACE)
        except subprocess.TimeoutExpired:
            code = None
        check(f"{how} ends the run with exit code {expected_code}", code == expected_code,
              f"still running after {STOP_GRACE} s" if code is None else f"exit code {code}")
        # What a parent-death signal ends may take a moment after the script is gone.
        ours = set(self.tree)

        def left():
            return [p for p in ours | set(self.processes()) if p != self.proc.pid and alive(p)]

        wait_until(lambda: not left(), 10)
        check(f"{how}: no process of the run is left", not left(),
              str([command_line(p) for p in left()]))
        if directory_removed:
            check(f"{how}: the private directory is removed",
                  not os.path.exists(self.private_dir))
        check(f"{how}: the VNC socket takes no connection any more", not accepts(self.socket))


def accepts(path):
    """True when a connection to the Unix socket at `path` is taken."""
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as client:
        try:
            client.connect(path)
        except OSError:
            return False
    return True


def test_served_run(runtime):
    run = ServedRun(runtime)
    try:
        if not run.ok:
            return
        check("the private directory is in XDG_RUNTIME_DIR with mode 0700",
              os.path.dirname(run.private_dir) == runtime and private(run.private_dir, 0o700),
              run.private_dir)
        check("the password file has mode 0600",
              run.password_file and private(run.password_file, 0o600))
        check("the program's X cookie is in it with mode 0600",
              os.path.dirname(run.xauthority) == run.private_dir and
              private(run.xauthority, 0o600))
        refused = x_tool(run.display, os.devnull, "xwininfo", "-root")
        check("the X display refuses a client without the cookie", refused.returncode != 0)
        # A process that left the tree (a daemon, such as a D-Bus launcher the program started)
        # would escape the parent-death signals.
        escaped = sorted(set(run.processes()) - set(process_tree(run.proc.pid)))
        check("every process of the run stays below the script", not escaped,
              str([command_line(p) for p in escaped]))

        # Every process of the run (the script, Xvnc, the bus, the window manager, the program)
        # holds no listening TCP and no bound UDP socket.
        sockets = procfs.bound_sockets(procfs.socket_inodes(run.tree))
        check("no process of the run listens on TCP or holds a bound UDP socket", not sockets,
              str(sockets))
        xvnc_argv = command_line(run.xvnc)
        check("Xvnc serves VNC on the printed socket and on no TCP port",
              option(xvnc_argv, "-rfbunixpath") == run.socket and
              option(xvnc_argv, "-rfbport") == "-1", str(xvnc_argv))
        info = os.lstat(run.socket)
        check("the VNC socket is a socket of this user with mode 0600 in the private directory",
              stat.S_ISSOCK(info.st_mode) and stat.S_IMODE(info.st_mode) == 0o600 and
              info.st_uid == os.getuid() and os.path.dirname(run.socket) == run.private_dir,
              f"{run.socket}: mode {info.st_mode:o}, owner {info.st_uid}")
        for shown in (f"vncviewer {run.socket}", f"ssh -L 5901:{run.socket} ",
                      "then vncviewer localhost:1"):
            check(f"the run shows how to connect ({shown.strip()})", shown in run.announcement,
                  run.announcement)

        with rfb.Session(run.socket) as session:
            check("the server offers VNC authentication only",
                  session.security_types == [rfb.VNC_AUTH], str(session.security_types))
        with rfb.Session(run.socket) as session:
            accepted, reason = session.request_no_authentication()
            check("a client asking for no authentication is refused", not accepted)
        password = run.password
        with rfb.Session(run.socket) as session:
            accepted, reason = session.authenticate(wrong_password(password))
            check("a client with a wrong password is refused", not accepted and reason, reason)
        with rfb.Session(run.socket) as session:
            accepted, reason = session.authenticate(password)
            check("a client with the printed password is let in", accepted, reason)
            if accepted:
                screen = session.read_screen()
                check("the desktop is the 1024 x 768 screen",
                      (screen.width, screen.height) == (1024, 768))
                check_screen(screen, window_geometry(run.display, run.xauthority,
                                                     run.windows[-1]))

        # Ctrl+C in a terminal reaches the whole foreground process group.
        os.killpg(run.proc.pid, signal.SIGINT)
        run.check_ended("Ctrl+C", 130)
    finally:
        run.kill()


def wrong_password(password):
    return password[:-1] + ("a" if password[-1] != "a" else "b")


def logs_in(run):
    """True when a VNC client with the printed password is let in and gets the screen; else
    False, and why."""
    try:
        with rfb.Session(run.socket) as session:
            accepted, reason = session.authenticate(run.password)
            if not accepted:
                return LoginResult(False, f"refused: {reason}")
            width = session.read_screen().width
            return LoginResult(width == 1024, f"a screen {width} wide")
    except (OSError, rfb.RfbError) as error:
        return LoginResult(False, str(error))


class LoginResult(collections.namedtuple("LoginResult", "ok why")):
    def __bool__(self):
        return self.ok


OTHER_USER = 65534  # nobody and nogroup on Debian
# Run as the other user: tries the socket COUNT times, keeping every connection it gets, prints
# how each attempt ended ({"connected" or the errno's name: count}, and "directory seen" when it
# can see the run's directory from outside) and holds what it got until its standard input closes.
FLOOD = """
import collections, errno, json, os, socket, sys
path, count = sys.argv[1], int(sys.argv[2])
held, outcomes = [], collections.Counter()
try:
    os.stat(os.path.dirname(path))
    outcomes["directory seen"] = 1
except OSError:
    pass
for _ in range(count):
    client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        client.connect(path)
        held.append(client)
        outcomes["connected"] += 1
    except OSError as error:
        client.close()
        outcomes[errno.errorcode.get(error.errno, str(error.errno))] += 1
print(json.dumps(outcomes), flush=True)
sys.stdin.read()
"""


def as_other_user():
    """The command prefix that runs a command as the other user, or None: setpriv needs root, and
    without it sudo must run setpriv without asking for a password."""
    setpriv = ["setpriv", f"--reuid={OTHER_USER}", f"--regid={OTHER_USER}", "--clear-groups"]
    if os.geteuid() == 0:
        return setpriv
    if shutil.which("sudo") and subprocess.run(["sudo", "-n", "true"],
                                                capture_output=True).returncode == 0:
        return ["sudo", "-n"] + setpriv
    return None


def test_reach(runtime):
    """No other user reaches the server, however often it tries, and wrong passwords lock
    nobody out."""
    prefix = as_other_user()
    check("the checks as another user can run (as root, or with sudo without a password)",
          prefix is not None, "run the test as root, as CI does, or allow sudo setpriv")
    run = ServedRun(runtime)
    try:
        if not run.ok:
            return
        if prefix is not None:
            attempts = 1000
            flood = subprocess.Popen(prefix + [sys.executable, "-c", FLOOD, run.socket,
                                               str(attempts)],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                     cwd="/")
            try:
                line = flood.stdout.readline()
                outcomes = json.loads(line) if line else {}
                refused = outcomes.get("EACCES", 0) + outcomes.get("EPERM", 0)
                check("another user sees the run's directory from outside (what stops it is "
                      "the directory itself)", outcomes.get("directory seen") == 1,
                      str(outcomes))
                check(f"another user's {attempts} connections to the socket are all refused "
                      "(EACCES or EPERM)", refused == attempts, str(outcomes))
                login = logs_in(run)
                check("during that flood a login with the password works", login, login.why)
            finally:
                flood.stdin.close()
                flood.wait(STOP_GRACE)
            check("after it the program still runs", run.proc.poll() is None and
                  alive(run.xvnc), str(run.proc.poll()))
            login = logs_in(run)
            check("and a login with the password works", login, login.why)

        storm = 20
        refused = 0
        for _ in range(storm):
            try:
                with rfb.Session(run.socket) as session:
                    accepted, _reason = session.authenticate(wrong_password(run.password))
                    refused += not accepted
            except rfb.RfbError:  # turned away before the password: refused all the same
                refused += 1
        check(f"{storm} wrong passwords in a row are all refused", refused == storm,
              f"{refused} refused")
        login = logs_in(run)
        check("the right password gets in at once after them", login, login.why)

        test_own_flood(run)
    finally:
        run.kill()


def file_limit(pid):
    """The soft limit of open files of a process, from /proc/PID/limits."""
    with open(f"/proc/{pid}/limits") as f:
        for line in f:
            if line.startswith("Max open files"):
                soft = line.split()[3]
                return resource.RLIM_INFINITY if soft == "unlimited" else int(soft)
    return None


def own_flood(path, count):
    """Opens up to `count` connections to the socket and holds them; stops at the first one that
    is refused, or that the server has not taken within 10 s (its queue full, since it takes no
    more). Returns the connected ones."""
    held = []
    for _ in range(count):
        client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        # A blocking connect to a Unix socket waits for room in the server's queue as long as
        # the send timeout allows (Python's own timeout would not wait at all).
        client.setsockopt(socket.SOL_SOCKET, socket.SO_SNDTIMEO, struct.pack("ll", 10, 0))
        try:
            client.connect(path)
        except OSError:
            client.close()
            break
        held.append(client)
    return held


def test_own_flood(run):
    """A flood of this user's own connections (what a forwarded port lets anyone of the viewer's
    machine send) neither ends the server nor fills its log."""
    check("the run starts with a descriptor limit above 1024", file_limit(run.proc.pid) > 1024,
          str(file_limit(run.proc.pid)))
    check("Xvnc's descriptor limit is at most 1024 (what select() takes)",
          file_limit(run.xvnc) <= 1024, str(file_limit(run.xvnc)))
    output = [os.readlink(f"/proc/{run.xvnc}/fd/{fd}") for fd in (1, 2)]
    check("Xvnc's output and errors go through the log's bounded reader",
          output[0].startswith("pipe:") and output[0] == output[1], str(output))
    limit = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (limit[1], limit[1]))
    try:
        held = own_flood(run.socket, 1100)
        check(f"this user's flood fills the server's descriptors ({len(held)} connections)",
              len(held) > 1000)
        check("the server lives through it", alive(run.xvnc) and run.proc.poll() is None)
        for client in held:
            client.close()
    finally:
        resource.setrlimit(resource.RLIMIT_NOFILE, limit)
    login = wait_until(lambda: logs_in(run), START_TIMEOUT)
    check("once the flood is over a login with the password works", login, login.why)
    size = os.path.getsize(os.path.join(run.private_dir, "Xvnc.log"))
    check("Xvnc's log stays within 1 MiB", size <= 1 << 20, f"{size} bytes")


def close_window(run):
    # In a child process: Xlib ends the process that loses its server, and the server goes away
    # as soon as the program has ended.
    code = f"""
from testlib import x11
connection = x11.Connection({run.display!r}, {run.xauthority!r})
for window in {run.windows!r}:
    connection.send_delete_window(int(window))
connection.sync()
"""
    subprocess.run([sys.executable, "-c", code], capture_output=True, timeout=20)


def input_free(run):
    # In a child process, as close_window.
    code = f"""
import sys
from testlib import x11
with x11.Connection({run.display!r}, {run.xauthority!r}) as connection:
    sys.exit(0 if connection.input_free() else 1)
"""
    return subprocess.run([sys.executable, "-c", code], capture_output=True,
                          timeout=20).returncode == 0


def group_term_then_kill(run):
    # A service manager: TERM to the whole process group, KILL to what is left when its stop
    # timeout has passed. The run must end on the TERM alone, however loaded the machine: the
    # wait is for the run to end, with the grace a service manager gives (systemd's default is
    # 90 s), not a fixed short time that a busy machine can overrun.
    os.killpg(run.proc.pid, signal.SIGTERM)
    started = time.monotonic()
    try:
        run.proc.wait(STOP_GRACE)
        print(f"      (the run ended {time.monotonic() - started:.1f} s after the TERM)")
    except subprocess.TimeoutExpired:
        os.killpg(run.proc.pid, signal.SIGKILL)


STOPS = [
    # (how the run is ended, what does it, the run's exit code, whether the script can still
    # remove its private directory)
    ("SIGTERM to the script alone", lambda run: os.kill(run.proc.pid, signal.SIGTERM), 143, True),
    ("closing the program's window", close_window, 0, True),
    ("TERM to the process group, KILL after the stop timeout", group_term_then_kill, 143, True),
    ("SIGKILL of the script", lambda run: os.kill(run.proc.pid, signal.SIGKILL),
     -signal.SIGKILL, False),
]


def test_stop(how, stop, expected_code, removes, runtime):
    """Ends a run; returns the private directory it leaves behind, if any."""
    run = ServedRun(runtime)
    try:
        if run.ok:
            stop(run)
            run.check_ended(how, expected_code, directory_removed=removes)
            if not removes and os.path.isdir(run.private_dir):
                return run.private_dir
    finally:
        run.kill()
    return None


def test_stale_directories(runtime, stale):
    """The next run removes the directory a killed run left, and nothing else."""
    # Each looks like a run's directory by its name but one thing.
    decoys = {"a directory not private": os.path.join(runtime, "sparbuch-vnc.Public01"),
              "a symbolic link": os.path.join(runtime, "sparbuch-vnc.Symlink1"),
              "a file": os.path.join(runtime, "sparbuch-vnc.Afile123"),
              "a private directory of another name":
                  os.path.join(runtime, "sparbuch-vnc.Longer12345")}
    os.mkdir(decoys["a directory not private"], 0o700)
    os.chmod(decoys["a directory not private"], 0o755)
    os.symlink(stale or decoys["a directory not private"], decoys["a symbolic link"])
    open(decoys["a file"], "w").close()
    os.mkdir(decoys["a private directory of another name"], 0o700)
    live = ServedRun(runtime)
    try:
        check("the run after a killed one starts", live.ok)
        check("the run after a killed one removes the private directory it left",
              stale is not None and not os.path.exists(stale), str(stale))
        for what, path in decoys.items():
            check(f"it leaves {what} alone", os.path.lexists(path), path)
        if live.ok:
            second = ServedRun(runtime)
            try:
                check("a second run leaves the live run's private directory alone",
                      os.path.isdir(live.private_dir) and
                      os.path.exists(live.password_file), live.private_dir)
            finally:
                second.kill()
    finally:
        live.kill()
        for path in decoys.values():
            if os.path.islink(path) or os.path.isfile(path):
                os.remove(path)
            elif os.path.isdir(path):
                shutil.rmtree(path)


# --- the window manager ---------------------------------------------------------------------

def window_property(run, window, name):
    """The values xprop shows for a property, as a list of words; None when it is not set."""
    shown = x_tool(run.display, run.xauthority, "xprop", "-id", window, name).stdout
    if "=" not in shown:
        return None
    return [word.strip() for word in shown.split("=", 1)[1].split(",")]


def desktop_count(run):
    shown = x_tool(run.display, run.xauthority, "xdotool", "get_num_desktops").stdout.strip()
    return int(shown) if shown.isdigit() else None


def window_manager_round_trip(run):
    """True once the window manager has handled every event the server sent it before this
    call: it handles its events in order, and a request for one desktop more is answered by the
    new count on the root window. The count is put back the same way."""
    count = desktop_count(run)
    if count is None:
        return False
    for wanted in (count + 1, count):
        x_tool(run.display, run.xauthority, "xdotool", "set_num_desktops", str(wanted))
        if not wait_until(lambda: desktop_count(run) == wanted, START_TIMEOUT):
            return False
    return True


def client_position(run, window):
    return window_geometry(run.display, run.xauthority, window)[:2]


def test_window_manager(runtime):
    run = ServedRun(runtime)
    try:
        if not run.ok:
            return
        window = run.windows[-1]
        extents = wait_until(lambda: window_property(run, window, "_NET_FRAME_EXTENTS"),
                             START_TIMEOUT)
        check("the window manager frames the program's window", extents, str(extents))
        if not extents:
            return
        left, _right, top, _bottom = (int(value) for value in extents)
        check("the frame has a title bar", top >= 10, f"frame extents {extents}")
        actions = window_property(run, window, "_NET_WM_ALLOWED_ACTIONS") or []
        wanted = ["_NET_WM_ACTION_" + name for name in
                  ("CLOSE", "MINIMIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT", "MOVE")]
        check("its caption offers close, minimise, maximise and move",
              all(action in actions for action in wanted), str(actions))

        # A drag of the title bar with the mouse, as a user moves a window.
        x, y = client_position(run, window)
        step = (60, 40)
        x_tool(run.display, run.xauthority, "xdotool", "mousemove", str(x + 40),
               str(y - top // 2), "mousedown", "1")
        for _ in range(4):
            x_tool(run.display, run.xauthority, "xdotool", "mousemove_relative",
                   str(step[0] // 4), str(step[1] // 4))
        x_tool(run.display, run.xauthority, "xdotool", "mouseup", "1")
        # The move ends when the window manager lets go of the pointer and the keyboard.
        ended = wait_until(lambda: input_free(run), START_TIMEOUT)
        check("the window manager ends the move on the release", ended)
        check("dragging the title bar moves the window",
              client_position(run, window) == (x + step[0], y + step[1]),
              f"from {(x, y)} to {client_position(run, window)}, dragged by {step}")

        # The first key of a run changes the server's keyboard map (the map of the keyboard that
        # types it becomes the core keyboard's), and the window manager answers that by
        # releasing its key bindings and grabbing them anew: an F4 that arrives meanwhile misses
        # the binding and goes to the program. So Alt goes down alone first, and F4 follows once
        # the window manager has handled everything sent before a request of this test.
        x_tool(run.display, run.xauthority, "xdotool", "windowactivate", "--sync", window,
               "keydown", "alt")
        check("the window manager answers after the first key",
              window_manager_round_trip(run))
        x_tool(run.display, run.xauthority, "xdotool", "key", "F4", "keyup", "alt")
        run.check_ended("Alt+F4", 0)
    finally:
        run.kill()


def main():
    for tool in ("Xvnc", "vncpasswd", "openbox", "dbus-daemon", "xdotool", "xwininfo", "xprop",
                 "setpriv"):
        check(f"{tool} is installed", shutil.which(tool) is not None)
    with tempfile.TemporaryDirectory(prefix="sparbuch-headless-") as runtime:
        # Searchable by every user, so that the other user's attempts meet the run's directory.
        os.chmod(runtime, 0o711)
        test_served_run(runtime)
        test_reach(runtime)
        test_window_manager(runtime)
        stale = None
        for how, stop, expected_code, removes in STOPS:
            stale = test_stop(how, stop, expected_code, removes, runtime) or stale
        test_stale_directories(runtime, stale)
    return tally.finish()


if __name__ == "__main__":
    sys.exit(main())

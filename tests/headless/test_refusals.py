"""The headless road refuses to serve: sparbuch-headless ends before the program starts.

Usage: test_refusals.py SCRIPT

Each case runs SCRIPT with a PATH on which fake commands stand in for what the run needs and the
installed TigerVNC, openbox and D-Bus daemon are hidden, so no real server starts; a fake server
that holds a network socket holds it only for as long as it lives.
Every case must end with exit code 1 and its own reason on standard error (ending in "nothing is
served"), print no password, start no program, leave nothing in the runtime directory and leave
no fake command running. Run by ctest against scripts/sparbuch-headless and by the autopkgtest
headless-refusals against the installed /usr/bin/sparbuch-headless.
"""

import os
import signal
import subprocess
import sys
import tempfile

from testlib import checks, procfs, waits

SCRIPT = sys.argv[1]
RUN_TIMEOUT = 60

# The commands of the run that the cases replace or hide.
HIDDEN = {"Xvnc", "Xtigervnc", "vncpasswd", "tigervncpasswd", "openbox", "dbus-daemon"}

NOT_STARTED = "#!/bin/sh\necho '{name} must not be started' >&2\nexit 1\n"
# vncpasswd -f reads the password and writes the 8-byte file; reading it all first keeps the
# script's write into the pipe from failing when the fake has already ended.
PASSWORD_FILE = "#!/bin/sh\ncat >/dev/null\nhead -c 8 /dev/zero\n"
CANNOT_START = "#!/bin/sh\necho 'cannot open display' >&2\nexit 1\n"
FAILS = "#!/bin/sh\nexit 1\n"
# An X server that announces a display once it has done SETUP, which may make the VNC socket at
# the path it is given (VNC_SOCKET) and hold a network socket (NETWORK).
SERVER = """#!/usr/bin/python3
import os, socket, sys, time
path = sys.argv[sys.argv.index("-rfbunixpath") + 1]
{setup}
fd = int(sys.argv[sys.argv.index("-displayfd") + 1])
os.write(fd, b"77\\n")
os.close(fd)
time.sleep(60)
"""
# The socket as Xvnc makes it: created with umask 0177, so mode 0600 (MODE when given).
VNC_SOCKET = """
os.umask(0o177)
vnc = socket.socket(socket.AF_UNIX)
vnc.bind(path)
vnc.listen()
"""
NETWORK = """
net = socket.socket(socket.{family}, socket.{kind})
net.bind(("{address}", 0))
{listen}
"""


def server(*setups):
    return SERVER.replace("{setup}", "\n".join(setups))


def listener(family, address):
    return NETWORK.format(family=family, kind="SOCK_STREAM", address=address,
                          listen="net.listen()")


UDP_ON_LOOPBACK = NETWORK.format(family="AF_INET", kind="SOCK_DGRAM", address="127.0.0.1",
                                 listen="")
OPEN_TO_ALL = "os.chmod(path, 0o666)"
A_FILE = "open(path, 'w').close()"

# (case, the reason the run gives, the fake commands, settings of the environment, whether the
# program to run exists). A command not named is missing; openbox and dbus-daemon always stand
# in as commands that must not run, since every refusal comes before the desktop starts.
CASES = [
    ("Xvnc is missing", "Xvnc is missing",
     {}, {}, True),
    ("vncpasswd is missing", "vncpasswd is missing",
     {"Xvnc": NOT_STARTED}, {}, True),
    ("vncpasswd fails", "vncpasswd failed",
     {"Xvnc": NOT_STARTED, "vncpasswd": FAILS}, {}, True),
    ("Xvnc cannot start", "Xvnc did not start: cannot open display",
     {"Xvnc": CANNOT_START, "vncpasswd": PASSWORD_FILE}, {}, True),
    # The server holds no network socket at all, on loopback neither.
    ("Xvnc listens on 0.0.0.0", "Xvnc holds a network socket (tcp ",
     {"Xvnc": server(VNC_SOCKET, listener("AF_INET", "0.0.0.0")),
      "vncpasswd": PASSWORD_FILE}, {}, True),
    ("Xvnc listens on ::", "Xvnc holds a network socket (tcp6 ",
     {"Xvnc": server(VNC_SOCKET, listener("AF_INET6", "::")),
      "vncpasswd": PASSWORD_FILE}, {}, True),
    ("Xvnc listens on 127.0.0.1", "Xvnc holds a network socket (tcp ",
     {"Xvnc": server(VNC_SOCKET, listener("AF_INET", "127.0.0.1")),
      "vncpasswd": PASSWORD_FILE}, {}, True),
    ("Xvnc holds a UDP socket on 127.0.0.1", "Xvnc holds a network socket (udp ",
     {"Xvnc": server(VNC_SOCKET, UDP_ON_LOOPBACK), "vncpasswd": PASSWORD_FILE}, {}, True),
    # The VNC socket is there, a socket, and this user's alone.
    ("Xvnc makes no VNC socket", "Xvnc made no VNC socket",
     {"Xvnc": server(), "vncpasswd": PASSWORD_FILE}, {}, True),
    ("the VNC socket is a file", "Xvnc made no VNC socket",
     {"Xvnc": server(A_FILE), "vncpasswd": PASSWORD_FILE}, {}, True),
    ("the VNC socket is open to every user", "is not private to this user",
     {"Xvnc": server(VNC_SOCKET, OPEN_TO_ALL), "vncpasswd": PASSWORD_FILE}, {}, True),
    ("SPARBUCH_VNC_PORT is set", "SPARBUCH_VNC_PORT has no use any more",
     {"Xvnc": NOT_STARTED, "vncpasswd": FAILS}, {"SPARBUCH_VNC_PORT": "5901"}, True),
    ("the program is missing", "no program at",
     {"Xvnc": NOT_STARTED, "vncpasswd": FAILS}, {}, False),
]


def basic_commands(folder):
    """A folder of links to every command of /usr/bin and /bin except the run's own."""
    os.mkdir(folder)
    for directory in ("/usr/bin", "/bin"):
        for name in sorted(os.listdir(directory)):
            link = os.path.join(folder, name)
            if name not in HIDDEN and not os.path.lexists(link):
                os.symlink(os.path.join(directory, name), link)
    return folder


def write_command(path, text):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, 0o755)


def fakes_running(fake_bin):
    return [pid for pid in procfs.pids()
            if any(fake_bin in argument for argument in procfs.command_line(pid))]


def refusal(tally, case, reason, fakes, settings, program_exists, scratch, basic):
    fake_bin = os.path.join(scratch, "fakes")
    runtime = os.path.join(scratch, "runtime")
    os.mkdir(fake_bin)
    os.mkdir(runtime, 0o700)
    for name in ("openbox", "dbus-daemon"):
        write_command(os.path.join(fake_bin, name), NOT_STARTED.replace("{name}", name))
    for name, text in fakes.items():
        write_command(os.path.join(fake_bin, name), text.replace("{name}", name))
    marker = os.path.join(scratch, "program-started")
    program = os.path.join(scratch, "program")
    if program_exists:
        write_command(program, f"#!/bin/sh\ntouch '{marker}'\nsleep 60\n")

    env = {"PATH": fake_bin + os.pathsep + basic, "HOME": scratch, "XDG_RUNTIME_DIR": runtime,
           **settings}
    proc = subprocess.Popen([SCRIPT, program], env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            start_new_session=True)
    try:
        out, err = proc.communicate(timeout=RUN_TIMEOUT)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        out, err = proc.communicate()
    out, err = out.decode(errors="replace"), err.decode(errors="replace")
    first_line = (err.splitlines() or [""])[0]
    tally.check(f"{case}: exit code 1", proc.returncode == 1, f"exit code {proc.returncode}")
    tally.check(f"{case}: it says why ({first_line})",
                reason in err and "nothing is served" in err, err)
    tally.check(f"{case}: no password is printed", "password" not in out.lower(), out)
    tally.check(f"{case}: the program is not started", not os.path.exists(marker))
    tally.check(f"{case}: nothing is left in the runtime directory", os.listdir(runtime) == [],
                str(os.listdir(runtime)))
    # What the script stopped may take a moment to be gone.
    stopped = waits.wait_until(lambda: not fakes_running(fake_bin), 10)
    tally.check(f"{case}: no fake command is left running", stopped,
                str([procfs.command_line(pid) for pid in fakes_running(fake_bin)]))
    for pid in fakes_running(fake_bin):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def main():
    tally = checks.Tally()
    with tempfile.TemporaryDirectory(prefix="sparbuch-refusals-",
                                     dir=os.environ.get("AUTOPKGTEST_TMP")) as top:
        basic = basic_commands(os.path.join(top, "basic"))
        for index, (case, reason, fakes, settings, program_exists) in enumerate(CASES):
            scratch = os.path.join(top, f"case{index}")
            os.mkdir(scratch)
            refusal(tally, case, reason, fakes, settings, program_exists, scratch, basic)
    return tally.finish()


if __name__ == "__main__":
    sys.exit(main())

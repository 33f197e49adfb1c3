#!/usr/bin/python3
"""Ends the processes a harness started, also when the harness itself is killed outright.

Every process the harness starts leads a session of its own, so the session id names the
process and everything it started in turn (the accessibility bus launcher's own bus daemon,
for one), even after those have been orphaned.

Contract:
- `session_members(sessions)` (procfs): the pids of the living processes whose session id is in
  `sessions`.
- `end_sessions(sessions, grace)`: SIGTERM to every member, SIGKILL to those still there after
  `grace` seconds; returns once none is left (bounded by a further second).
- Run as a script, `guardian.py DIR [keep]` reads session ids from standard input, one per line,
  until end of file. End of file comes when the harness closes the pipe or dies in whatever way;
  the guardian then ends those sessions and, unless "keep" is given, removes DIR.
"""

import os
import shutil
import signal
import sys
import time

from testlib.procfs import session_members


def _signal_all(pids, signum):
    for pid in pids:
        try:
            os.kill(pid, signum)
        except ProcessLookupError:
            pass


def _wait_gone(sessions, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not session_members(sessions):
            return True
        time.sleep(0.02)
    return False


def end_sessions(sessions, grace=2.0):
    sessions = set(sessions)
    members = session_members(sessions)
    if not members:
        return
    _signal_all(members, signal.SIGTERM)
    if not _wait_gone(sessions, grace):
        _signal_all(session_members(sessions), signal.SIGKILL)
        _wait_gone(sessions, 1.0)


def main(directory, keep):
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    sessions = set()
    for line in sys.stdin:
        if line.strip().isdigit():
            sessions.add(int(line))
    end_sessions(sessions)
    if not keep:
        shutil.rmtree(directory, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv[1], len(sys.argv) > 2 and sys.argv[2] == "keep")

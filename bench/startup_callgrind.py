#!/usr/bin/python3
"""Instructions of one start of Sparbuch and of the bare window, counted by callgrind.

Each program starts once under callgrind on a private Xvfb (as in startup.py), is sent
WM_DELETE_WINDOW as soon as it has first drawn into its window, and ends; the count covers the
whole run: loading, start-up, the first paint and the exit. Unlike a time, the count hardly moves
with the load of the machine, so it shows small start-up costs that timing cannot resolve. The
profiles are kept with --keep DIR for callgrind_annotate.

Usage: startup_callgrind.py --sparbuch PATH --bare PATH [--keep DIR]
"""

import argparse
import os
import shutil
import sys
import tempfile
import time

from testlib import harness, x11

START_TIMEOUT = 120.0  # valgrind starts a Qt program in seconds, not milliseconds
EXIT_TIMEOUT = 60.0


class BenchError(RuntimeError):
    pass


def count(desktop, connection, watcher, executable, profile):
    program = desktop.start(["valgrind", "--tool=callgrind", f"--callgrind-out-file={profile}",
                             executable], log_name="bench-callgrind.log")
    # valgrind runs the program in its own process: the window carries valgrind's pid.
    seen = watcher.wait(program.pid, time.monotonic() + START_TIMEOUT)
    if seen is None:
        raise BenchError(f"{executable} drew no window under callgrind:\n" + program.output())
    window = seen[2]
    if not connection.send_delete_window(window):
        raise BenchError(f"{executable}: its window vanished before the close request")
    status = program.wait_exit(EXIT_TIMEOUT)
    if status != 0:
        raise BenchError(f"{executable} ended with status {status}:\n" + program.output())
    with open(profile) as f:
        for line in f:
            if line.startswith(("summary:", "totals:")):
                return int(line.split()[1])
    raise BenchError(f"{profile} has no total")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--sparbuch", required=True)
    parser.add_argument("--bare", required=True)
    parser.add_argument("--keep", help="directory for the profiles (default: removed)")
    args = parser.parse_args()
    programs = {"Sparbuch": os.path.abspath(args.sparbuch), "bare": os.path.abspath(args.bare)}

    directory = args.keep or tempfile.mkdtemp(prefix="sparbuch-callgrind-")
    os.makedirs(directory, exist_ok=True)
    totals = {}
    try:
        with harness.Desktop(accessibility=False) as desktop, desktop.connect() as connection, \
                x11.StartupWatcher(connection) as watcher:
            for name, executable in programs.items():
                profile = os.path.join(directory, f"callgrind.{name}")
                totals[name] = count(desktop, connection, watcher, executable, profile)
    finally:
        if not args.keep:
            shutil.rmtree(directory, ignore_errors=True)

    print("instructions of one start, first paint and close (callgrind, Xvfb, "
          "QT_QPA_PLATFORM=xcb)")
    for name, total in totals.items():
        print(f"{name:<10} {total / 1e6:8.2f} M")
    print(f"Sparbuch/bare: {totals['Sparbuch'] / totals['bare']:.3f}")
    if args.keep:
        print(f"profiles in {directory}")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (BenchError, harness.HarnessError, x11.XError) as error:
        sys.exit(f"startup_callgrind: {error}")

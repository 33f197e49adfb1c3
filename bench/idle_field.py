#!/usr/bin/python3
"""Processor time of Sparbuch while a long text sits in the focused field, and the time a key
takes to be drawn in it.

For each size the program starts afresh on a private Xvfb (see startup.py). The text, "1"
followed by blanks (a valid amount, so no message opens), goes onto the clipboard through xclip,
and Ctrl+A, Ctrl+V paste it over the selected start capital, as XTEST events. Once the end
capital field has been drawn (the paste recalculated it) and a settling time has passed, the
program's user and system time (/proc/PID/stat) is read over a fixed window in which nothing
happens but the caret blink. Then BackSpace and Space alternate at the end of the text, each a
real change that recalculates, pressed and released at once (held
while the program works, it would repeat); each is timed from the press to the first DAMAGE report in the start
capital field at least half its width (the caret's own reports are a few pixels wide).

Usage: idle_field.py --sparbuch PATH [--sizes MB,...] [--window S] [--keys N]
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

import keystroke
import startup
from testlib import harness, x11

START_TIMEOUT = 30.0
PASTE_TIMEOUT = 300.0
KEY_TIMEOUT = 60.0
SETTLE_S = 3.0  # after the paste: its last paint and the first caret phases
EXIT_TIMEOUT = 30.0
# The start capital field in window coordinates (the input group box at (16, 16), the field at
# (96, 24) inside it, 145 x 21 pixels).
START_CAPITAL = (16 + 96, 16 + 24, 145, 21)


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def drain(connection, seconds):
    """Reads the X events of `seconds` seconds (the caret blinks: nothing is ever quiet long)."""
    deadline = time.monotonic() + seconds
    while connection.next_event(deadline) is not None:
        pass


def wait_field_drawn(connection, keyboard, area, deadline):
    """Monotonic ns of the first damage inside `area` at least half its width (the caret's own
    reports are a few pixels wide); None on timeout."""
    x, y, w, h = area
    while True:
        event = connection.next_event(deadline)
        now = time.monotonic_ns()
        if event is None:
            return None
        if event.type != keyboard._damage_notify:
            continue
        r = event.damage.area
        inside = keystroke._overlaps(area, (r.x, r.y, r.width, r.height))
        if inside and min(r.x + r.width, x + w) - max(r.x, x) >= w // 2:
            return now


def one_size(desktop, connection, watcher, keyboard, executable, megabytes, window_s, keys):
    with tempfile.NamedTemporaryFile("w", delete=False) as text:
        text.write("1" + " " * (int(megabytes * 1024 * 1024) - 1))
    clip = subprocess.Popen(["xclip", "-selection", "clipboard", "-i", "-quiet", text.name],
                            env=desktop.env(), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    program = desktop.start([executable], log_name="bench-idle-field.log")
    try:
        seen = watcher.wait(program.pid, time.monotonic() + START_TIMEOUT)
        if seen is None:
            raise keystroke.BenchError(f"{executable} drew no window:\n" + program.output())
        window = seen[2]
        wx, wy, _, _ = x11.window_geometry(connection, window)
        sx, sy, sw, sh = START_CAPITAL
        ex, ey, ew, eh = keystroke.END_CAPITAL
        field = (wx + sx, wy + sy, sw, sh)
        keyboard.focus(window)
        keyboard.settle(0.3)
        control, a, v = (keyboard.keycode(k) for k in ("Control_L", "a", "v"))
        keyboard.press(control)
        for code in (a, v):
            keyboard.press(code)
            keyboard.release(code)
        keyboard.release(control)
        if keyboard.damage_until([(wx + ex, wy + ey, ew, eh)],
                                 time.monotonic() + PASTE_TIMEOUT) is None:
            raise keystroke.BenchError("the paste did not reach the end capital:\n"
                                       + program.output())
        drain(connection, SETTLE_S)
        before = cpu_seconds(program.pid)
        drain(connection, window_s)  # reads the caret's reports; sends nothing
        idle = (cpu_seconds(program.pid) - before) / window_s

        backspace, space = keyboard.keycode("BackSpace"), keyboard.keycode("space")
        times = []
        for index in range(keys):
            code = backspace if index % 2 == 0 else space
            # Released at once: a key held while the program works would repeat.
            sent = keyboard.press(code)
            keyboard.release(code)
            drawn = wait_field_drawn(connection, keyboard, field, time.monotonic() + KEY_TIMEOUT)
            if drawn is None:
                raise keystroke.BenchError(f"key {index} was not drawn:\n" + program.output())
            times.append((drawn - sent) / 1e6)
            keyboard.settle(0.05)

        if not connection.send_delete_window(window) or \
                not watcher.wait_destroyed(window, time.monotonic() + EXIT_TIMEOUT):
            raise keystroke.BenchError(f"{executable} did not close its window")
        status = program.wait_exit(EXIT_TIMEOUT)
        if status != 0:
            raise keystroke.BenchError(f"{executable} ended with status {status}")
        return idle, times
    finally:
        clip.kill()
        clip.wait()
        os.unlink(text.name)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--sparbuch", required=True)
    parser.add_argument("--sizes", default="1,10", help="text sizes in MiB, comma-separated")
    parser.add_argument("--window", type=float, default=10.0, help="idle window in seconds")
    parser.add_argument("--keys", type=int, default=20, help="timed keys per size")
    args = parser.parse_args()
    executable = os.path.abspath(args.sparbuch)
    machine = startup.describe_machine()
    rows = []
    with harness.Desktop(accessibility=False) as desktop, desktop.connect() as connection, \
            x11.StartupWatcher(connection) as watcher:
        keyboard = keystroke.Keyboard(connection)
        for size in args.sizes.split(","):
            megabytes = float(size)
            idle, times = one_size(desktop, connection, watcher, keyboard, executable,
                                   megabytes, args.window, args.keys)
            rows.append((megabytes, idle, times))
    print(f"machine: {machine}")
    print(f"idle window {args.window:g} s after a settling time of {SETTLE_S:g} s; "
          f"{args.keys} keys per size; Xvfb {desktop.display}, QT_QPA_PLATFORM=xcb")
    print(f"{'text':>8} {'idle CPU':>9} {'key median':>11} {'key max':>9}  (ms from press)")
    for megabytes, idle, times in rows:
        print(f"{megabytes:>5g} MiB {100 * idle:>8.1f}% {statistics.median(times):>11.1f} "
              f"{max(times):>9.1f}")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (keystroke.BenchError, harness.HarnessError, x11.XError) as error:
        sys.exit(f"idle_field: {error}")

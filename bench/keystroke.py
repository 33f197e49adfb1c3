#!/usr/bin/python3
"""Keystroke-to-drawn latency of Sparbuch against a bare Qt window with the same controls.

Both programs run on one private Xvfb (see startup.py), in alternating rounds, each round a fresh
start. The window gets the input focus the way a window manager would give it (there is none),
and the keys go in as XTEST events on this script's own X connection, one at a time:
- Sparbuch: the focused start capital field shows "0,00" selected; "1" replaces it, then "2" and
  BackSpace alternate ("12", "1", "12", ...). Every key changes the start capital to a valid
  amount, so every key recalculates and writes a new end capital (rate 0, term 0: the end capital
  equals the start capital) and no message box ever opens.
- bare: the same keys go to its first line edit, which has no logic behind it.
For each key press it measures, from just after the event is flushed to the server:
- first: the first DAMAGE report that touches the program's window (Qt windows have no
  background, so only the program's own drawing reports damage);
- end capital (Sparbuch only): the first DAMAGE report that overlaps the end capital field.
The key is released only after that, and the next key waits until the window has been quiet
for a moment, so each key is measured on its own. Waits block on the X connection; nothing polls.
The caret blink also draws, but typing restarts it, and the keys here come every few tens of
milliseconds: the blink does not fall into a measurement.

Usage: keystroke.py --sparbuch PATH --bare PATH [--keys N] [--rounds N] [--warmup N]
"""

import argparse
import ctypes
import os
import statistics
import sys
import time

import startup
from testlib import harness, x11

START_TIMEOUT = 30.0
KEY_TIMEOUT = 5.0
QUIET_S = 0.04  # a window that drew nothing for this long is done with the last key
EXIT_TIMEOUT = 10.0

# The end capital field in window coordinates: the input group box at (16, 16) of the client
# area, the field at (96, 144) inside it, 145 x 21 pixels. The bare window places its fields
# alike. The window has no frame (no window manager), so the client area is the window.
END_CAPITAL = (16 + 96, 16 + 144, 145, 21)

_xlib = ctypes.CDLL("libX11.so.6")
_xtst = ctypes.CDLL("libXtst.so.6")
_xdamage = ctypes.CDLL("libXdamage.so.1")
_xlib.XStringToKeysym.argtypes = [ctypes.c_char_p]
_xlib.XStringToKeysym.restype = ctypes.c_ulong
_xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_xlib.XKeysymToKeycode.restype = ctypes.c_ubyte
_xlib.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
_xlib.XFlush.argtypes = [ctypes.c_void_p]
_xtst.XTestQueryExtension.argtypes = [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_int)] * 4
_xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
_xdamage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                           ctypes.POINTER(ctypes.c_int)]
REVERT_TO_PARENT = 2
CURRENT_TIME = 0


class BenchError(RuntimeError):
    pass


class Keyboard:
    """XTEST key events and DAMAGE reports on the connection a StartupWatcher listens on."""

    def __init__(self, connection):
        self._conn = connection
        dpy = connection.handle
        numbers = [ctypes.c_int() for _ in range(4)]
        if not _xtst.XTestQueryExtension(dpy, *[ctypes.byref(n) for n in numbers]):
            raise BenchError("the X server has no XTEST extension")
        event_base = ctypes.c_int()
        error_base = ctypes.c_int()
        if not _xdamage.XDamageQueryExtension(dpy, ctypes.byref(event_base),
                                              ctypes.byref(error_base)):
            raise BenchError("the X server has no DAMAGE extension")
        self._damage_notify = event_base.value  # XDamageNotify is event 0 of the extension

    def keycode(self, name):
        code = _xlib.XKeysymToKeycode(self._conn.handle, _xlib.XStringToKeysym(name.encode()))
        if not code:
            raise BenchError(f"no key for {name!r} in the server's keymap")
        return code

    def focus(self, window):
        _xlib.XSetInputFocus(self._conn.handle, window, REVERT_TO_PARENT, CURRENT_TIME)
        self._conn.sync()

    def press(self, code):
        """Sends the press and returns the monotonic time once it is on its way."""
        _xtst.XTestFakeKeyEvent(self._conn.handle, code, True, CURRENT_TIME)
        _xlib.XFlush(self._conn.handle)
        return time.monotonic_ns()

    def release(self, code):
        _xtst.XTestFakeKeyEvent(self._conn.handle, code, False, CURRENT_TIME)
        _xlib.XFlush(self._conn.handle)

    def damage_until(self, areas, deadline):
        """Monotonic ns of the first damage overlapping each of `areas` (root coordinates),
        waiting until all have been seen; None on timeout."""
        seen = [None] * len(areas)
        while None in seen:
            event = self._conn.next_event(deadline)
            now = time.monotonic_ns()
            if event is None:
                return None
            if event.type != self._damage_notify:
                continue
            rect = event.damage.area
            for i, area in enumerate(areas):
                if seen[i] is None and _overlaps(area, (rect.x, rect.y, rect.width, rect.height)):
                    seen[i] = now
        return seen

    def settle(self, quiet_s):
        """Reads events until none has come for `quiet_s` seconds."""
        while self._conn.next_event(time.monotonic() + quiet_s) is not None:
            pass


def _overlaps(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah


def one_round(desktop, connection, watcher, keyboard, executable, keys, warmup,
              with_end_capital):
    """[(first ms, end capital ms or None)] for `keys` measured key presses in one start."""
    program = desktop.start([executable], log_name="bench-keystroke.log")
    seen = watcher.wait(program.pid, time.monotonic() + START_TIMEOUT)
    if seen is None:
        raise BenchError(f"{executable} drew no window within {START_TIMEOUT:g} s:\n"
                         + program.output())
    window = seen[2]
    geometry = x11.window_geometry(connection, window)
    if geometry is None:
        raise BenchError(f"{executable}: its window vanished")
    wx, wy, ww, wh = geometry
    areas = [(wx, wy, ww, wh)]
    if with_end_capital:
        ex, ey, ew, eh = END_CAPITAL
        areas.append((wx + ex, wy + ey, ew, eh))

    keyboard.focus(window)
    keyboard.settle(0.3)  # the focus frame, the selection and the caret are drawn
    one, two, backspace = (keyboard.keycode(k) for k in ("1", "2", "BackSpace"))
    # "1" over the selected "0,00" (Sparbuch) or after the text (bare), then "2" and BackSpace.
    sequence = [one] + [two if i % 2 == 0 else backspace for i in range(warmup + keys)]
    results = []
    for index, code in enumerate(sequence):
        sent = keyboard.press(code)
        wanted = areas if index > 0 else areas[:1]
        drawn = keyboard.damage_until(wanted, time.monotonic() + KEY_TIMEOUT)
        keyboard.release(code)
        if drawn is None:
            raise BenchError(f"{executable}: key {index} was not drawn within {KEY_TIMEOUT:g} s"
                             + ("" if len(wanted) == 1 else " in the end capital field") + ":\n"
                             + program.output())
        keyboard.settle(QUIET_S)
        if index > warmup:
            first = (drawn[0] - sent) / 1e6
            end = (drawn[1] - sent) / 1e6 if len(drawn) > 1 else None
            results.append((first, end))

    if not connection.send_delete_window(window):
        raise BenchError(f"{executable}: its window vanished before the close request")
    if not watcher.wait_destroyed(window, time.monotonic() + EXIT_TIMEOUT):
        raise BenchError(f"{executable} did not close its window after WM_DELETE_WINDOW")
    status = program.wait_exit(EXIT_TIMEOUT)
    if status != 0:
        raise BenchError(f"{executable} ended with status {status}:\n" + program.output())
    return results


def summary(values):
    ordered = sorted(values)
    p90 = ordered[min(len(ordered) - 1, int(round(0.9 * (len(ordered) - 1))))]
    return f"{statistics.median(ordered):6.2f} {p90:7.2f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--sparbuch", required=True)
    parser.add_argument("--bare", required=True)
    parser.add_argument("--keys", type=int, default=200, help="measured keys per program")
    parser.add_argument("--rounds", type=int, default=4, help="starts per program")
    parser.add_argument("--warmup", type=int, default=10, help="uncounted keys per start")
    args = parser.parse_args()
    programs = {"Sparbuch": os.path.abspath(args.sparbuch), "bare": os.path.abspath(args.bare)}
    per_round = max(1, args.keys // args.rounds)

    machine = startup.describe_machine()
    results = {name: [] for name in programs}
    with harness.Desktop(accessibility=False) as desktop, desktop.connect() as connection, \
            x11.StartupWatcher(connection) as watcher:
        keyboard = Keyboard(connection)
        for round_number in range(args.rounds):
            order = list(programs) if round_number % 2 == 0 else list(reversed(programs))
            for name in order:
                results[name] += one_round(desktop, connection, watcher, keyboard,
                                           programs[name], per_round, args.warmup,
                                           name == "Sparbuch")

    print(f"machine: {machine}")
    print(f"keys: {per_round * args.rounds} per program in {args.rounds} alternating starts, "
          f"after {args.warmup} uncounted keys each; Xvfb {desktop.display}, "
          "QT_QPA_PLATFORM=xcb")
    print(f"{'program':<10} {'drawn':<18} {'median':>6} {'p90':>7}  (ms from key press)")
    for name, rows in results.items():
        print(f"{name:<10} {'first damage':<18} {summary([r[0] for r in rows])}")
        ends = [r[1] for r in rows if r[1] is not None]
        if ends:
            print(f"{name:<10} {'end capital field':<18} {summary(ends)}")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (BenchError, harness.HarnessError, x11.XError) as error:
        sys.exit(f"keystroke: {error}")

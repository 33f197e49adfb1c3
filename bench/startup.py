#!/usr/bin/python3
"""Start-up time and peak memory of Sparbuch against a bare Qt window with the same controls.

Both programs run on one private Xvfb (with a private session bus, as on a desktop), started
alternately so that drift of the machine hits both alike; the first rounds warm the page and
font caches and are not counted. For every start it measures, from just before the process is
spawned:
- map: until the X server maps the program's window (MapNotify on the root window);
- drawn: until the program first draws into that window (a DAMAGE event on the root window
  that touches the window's area; Qt windows have no background, so the server draws nothing
  there itself);
and, after a WM_DELETE_WINDOW close, the peak resident set size of the whole run (ru_maxrss
from wait4, the figure /usr/bin/time -f %M prints). Every figure is reported as the median
with its range; the ratios are Sparbuch's median over the bare window's.

Usage: startup.py --sparbuch PATH --bare PATH [--runs N] [--warmup N]
"""

import argparse
import os
import platform
import signal
import statistics
import subprocess
import sys
import time

from testlib import harness, x11

START_TIMEOUT = 30.0
EXIT_TIMEOUT = 10.0


class BenchError(RuntimeError):
    pass


def one_start(desktop, watcher, connection, executable):
    """(map ms, drawn ms, peak RSS KiB) of one start and close of `executable`."""
    started_ns = time.monotonic_ns()
    program = desktop.start([executable], log_name="bench-program.log")
    seen = watcher.wait(program.pid, time.monotonic() + START_TIMEOUT)
    if seen is None:
        raise BenchError(f"{executable} drew no window within {START_TIMEOUT:g} s:\n"
                         + program.output())
    mapped_ns, drawn_ns, window = seen
    if not connection.send_delete_window(window):
        raise BenchError(f"{executable}: its window vanished before the close request")
    if not watcher.wait_destroyed(window, time.monotonic() + EXIT_TIMEOUT):
        raise BenchError(f"{executable} did not close its window after WM_DELETE_WINDOW")
    status, peak_kib = wait_with_usage(program, EXIT_TIMEOUT)
    if status != 0:
        raise BenchError(f"{executable} ended with status {status}:\n" + program.output())
    return (mapped_ns - started_ns) / 1e6, (drawn_ns - started_ns) / 1e6, peak_kib


def wait_with_usage(program, timeout):
    # wait4 instead of Popen.wait: it also hands back the child's resource usage.
    deadline = time.monotonic() + timeout
    while True:
        pid, status, usage = os.wait4(program.pid, os.WNOHANG)
        if pid:
            program.process.returncode = os.waitstatus_to_exitcode(status)
            return program.process.returncode, usage.ru_maxrss
        if time.monotonic() > deadline:
            os.kill(program.pid, signal.SIGKILL)
            raise BenchError(f"{program.process.args[0]} did not end within {timeout:g} s")
        time.sleep(0.005)


def summary(values, digits):
    return (f"{statistics.median(values):.{digits}f} "
            f"({min(values):.{digits}f}-{max(values):.{digits}f})")


def describe_machine():
    model = ""
    try:
        with open("/proc/cpuinfo") as f:
            model = next(line.split(":", 1)[1].strip() for line in f
                         if line.startswith("model name"))
    except (OSError, StopIteration):
        pass
    qt = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "libqt6widgets6"],
                        capture_output=True, text=True).stdout or "unknown"
    load = ", ".join(f"{value:.1f}" for value in os.getloadavg())
    return (f"{model or platform.processor()}, {os.cpu_count()} cores, load average {load}; "
            f"Qt {qt}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--sparbuch", required=True)
    parser.add_argument("--bare", required=True)
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--warmup", type=int, default=2)
    args = parser.parse_args()
    programs = {"Sparbuch": os.path.abspath(args.sparbuch), "bare": os.path.abspath(args.bare)}

    machine = describe_machine()
    results = {name: [] for name in programs}
    with harness.Desktop(accessibility=False) as desktop, desktop.connect() as connection, \
            x11.StartupWatcher(connection) as watcher:
        for round_number in range(args.warmup + args.runs):
            # Alternate which program goes first, so neither always follows the other.
            order = list(programs) if round_number % 2 == 0 else list(reversed(programs))
            for name in order:
                figures = one_start(desktop, watcher, connection, programs[name])
                if round_number >= args.warmup:
                    results[name].append(figures)

    print(f"machine: {machine}")
    print(f"runs: {args.runs} per program, interleaved, after {args.warmup} warm-up rounds; "
          f"Xvfb {desktop.display}, QT_QPA_PLATFORM=xcb")
    print(f"{'program':<10} {'map (ms)':<22} {'first drawn (ms)':<22} peak RSS (KiB)")
    for name, rows in results.items():
        maps, drawn, peaks = zip(*rows)
        print(f"{name:<10} {summary(maps, 1):<22} {summary(drawn, 1):<22} {summary(peaks, 0)}")
    medians = {name: [statistics.median(column) for column in zip(*rows)]
               for name, rows in results.items()}
    ratios = [s / b for s, b in zip(medians["Sparbuch"], medians["bare"])]
    print(f"Sparbuch/bare: map {ratios[0]:.2f}, first drawn {ratios[1]:.2f}, "
          f"peak RSS {ratios[2]:.2f}")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (BenchError, harness.HarnessError, x11.XError) as error:
        sys.exit(f"startup: {error}")

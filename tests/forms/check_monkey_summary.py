#!/usr/bin/python3
"""The monkey test's summary, as its user gets it, and its replay from the seed: tst_monkey run
twice at once, with the gate's count of events, and nothing but the two settings
tests/README.md names (SPARBUCH_MONKEY_SEED and SPARBUCH_MONKEY_EVENTS; no QT_QPA_PLATFORM, no
QtTest arguments). Each run must pass and print its
summary, with no line of the offscreen platform's "propagateSizeHints" warning and nothing held
back at QtTest's warning limit. The summary's counts must add up to the events run, and its
measured times of the kinds and of "no event" to its wall time (each is printed to 0.1 ms, so the
sum may differ from the wall time by half a unit per line). The two runs must print the same
replayable part, every line but the "measured:" ones: the same events of each kind, the same
boxes, the same dialog openings and the same digest of the state after every event.

Usage: check_monkey_summary.py PATH-TO-TST_MONKEY EVENTS
"""

import os
import re
import subprocess
import sys

from testlib.checks import Tally

SEED = "20261216"
KINDS = ["character", "editing key", "Alt+letter", "Ctrl+key", "paste", "click", "arrow hold",
         "close request", "wait"]
MEASURED = "monkey: measured: "
KIND_LINE = re.compile(r"monkey: (?P<label>.+?)\s+(?P<count>\d+) events$")
TIME_LINE = re.compile(r"monkey: measured: (?P<label>.+?)\s+(?P<ms>\d+\.\d) ms$")
HEADER = re.compile(r"monkey: seed (?P<seed>\d+), (?P<events>\d+) events, \d+ boxes answered, "
                    r"\d+ rate dialog openings, state digest [0-9a-f]{16}$")


def start(program, events):
    env = {key: value for key, value in os.environ.items()
           if not key.startswith(("QT_", "QTEST_", "SPARBUCH_"))}
    env.update(SPARBUCH_MONKEY_SEED=SEED, SPARBUCH_MONKEY_EVENTS=str(events))
    return subprocess.Popen([program], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True)


def check_run(tally, name, process, events):
    output, _ = process.communicate(timeout=500)
    lines = [line[line.index("monkey: "):].rstrip() for line in output.splitlines()
             if "monkey: " in line]
    print(f"{name}:\n" + "\n".join(lines))
    failures = len(tally.failures)
    tally.check(f"{name}: tst_monkey ends with exit code 0", process.returncode == 0,
                f"exit code {process.returncode}")
    tally.check(f"{name}: no line of the platform's propagateSizeHints warning",
                "propagateSizeHints" not in output)
    tally.check(f"{name}: nothing held back at QtTest's warning limit",
                "Maximum amount of warnings exceeded" not in output)
    header = next((HEADER.match(line) for line in lines if HEADER.match(line)), None)
    tally.check(f"{name}: a summary line for seed {SEED} and {events} events",
                header is not None and header["seed"] == SEED and int(header["events"]) == events)
    counts = {m["label"]: int(m["count"]) for m in map(KIND_LINE.match, lines) if m}
    times = {m["label"]: float(m["ms"]) for m in map(TIME_LINE.match, lines) if m}
    missing = ([kind for kind in KINDS if kind not in counts] +
               [f"measured {kind}" for kind in KINDS + ["no event", "wall time"]
                if kind not in times])
    tally.check(f"{name}: a count and a time for every kind, a time for 'no event' and the wall "
                "time", not missing, f"missing: {missing}")
    if len(tally.failures) == failures:
        ran = sum(counts[kind] for kind in KINDS)
        tally.check(f"{name}: the kinds count the {events} events run", ran == events,
                    f"they count {ran} events")
        total = sum(times[kind] for kind in KINDS) + times["no event"]
        slack = 0.05 * (len(KINDS) + 2) + 1e-9
        tally.check(f"{name}: the times of the kinds and of 'no event' add up to the wall time",
                    abs(total - times["wall time"]) <= slack,
                    f"they add up to {total:.1f} ms, the wall time is {times['wall time']:.1f} ms")
    if len(tally.failures) != failures:
        print(output[-3000:])
    return [line for line in lines if not line.startswith(MEASURED)]


def main(program, events):
    tally = Tally()
    # Both at once: each is load on the other, which changes every time but no replayed figure.
    first, second = start(program, events), start(program, events)
    replayed = [check_run(tally, name, process, events)
                for name, process in (("first run", first), ("second run", second))]
    differing = [f"{a!r} / {b!r}" for a, b in zip(*replayed) if a != b]
    if len(replayed[0]) != len(replayed[1]):
        differing.append(f"{len(replayed[0])} lines / {len(replayed[1])} lines")
    tally.check("both runs of the seed print the same replayable summary",
                replayed[0] and not differing, "; ".join(differing))
    return tally.finish()


if __name__ == "__main__":
    if len(sys.argv) != 3 or not sys.argv[2].isdigit():
        sys.exit(__doc__.split("Usage: ", 1)[1].splitlines()[0])
    sys.exit(main(sys.argv[1], int(sys.argv[2])))

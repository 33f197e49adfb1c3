#!/usr/bin/python3
"""The monkey test's summary, as its user gets it: tst_monkey run with nothing but the two
settings tests/README.md names (SPARBUCH_MONKEY_SEED and SPARBUCH_MONKEY_EVENTS; no QT_QPA_PLATFORM,
no QtTest arguments) must pass and print its summary, with no line of the offscreen platform's
"propagateSizeHints" warning and nothing held back at QtTest's warning limit. The times of the
summary's kinds and of "no event" must add up to its wall time (each is printed to 0.1 ms, so the
sum may differ from the wall time by half a unit per line), and its counts to the events run.

Usage: check_monkey_summary.py PATH-TO-TST_MONKEY
"""

import os
import re
import subprocess
import sys

from testlib.checks import Tally

SEED = "20261216"
EVENTS = 300
KINDS = ["character", "editing key", "Alt+letter", "Ctrl+key", "paste", "click", "arrow hold",
         "close request", "wait"]
KIND_LINE = re.compile(r"monkey: (?P<label>.+?)\s+(?P<count>\d+) events,\s+(?P<ms>\d+\.\d) ms$")
NO_EVENT_LINE = re.compile(r"monkey: no event\s+(?P<ms>\d+\.\d) ms$")
HEADER = re.compile(r"monkey: seed (?P<seed>\d+), (?P<events>\d+) events in ")


def main(program):
    env = {key: value for key, value in os.environ.items()
           if not key.startswith(("QT_", "QTEST_", "SPARBUCH_"))}
    env.update(SPARBUCH_MONKEY_SEED=SEED, SPARBUCH_MONKEY_EVENTS=str(EVENTS))
    result = subprocess.run([program], env=env, capture_output=True, text=True, timeout=500)
    output = result.stdout + result.stderr
    lines = [line[line.index("monkey: "):].rstrip() for line in output.splitlines()
             if "monkey: " in line]
    print("\n".join(lines))
    tally = Tally()
    tally.check("tst_monkey ends with exit code 0", result.returncode == 0,
                f"exit code {result.returncode}")
    tally.check("no line of the platform's propagateSizeHints warning",
                "propagateSizeHints" not in output)
    tally.check("nothing held back at QtTest's warning limit",
                "Maximum amount of warnings exceeded" not in output)
    header = next((HEADER.match(line) for line in lines if HEADER.match(line)), None)
    tally.check(f"a summary line for seed {SEED} and {EVENTS} events",
                header is not None and header["seed"] == SEED and int(header["events"]) == EVENTS)
    kinds = {}
    for line in lines:
        match = KIND_LINE.match(line)
        if match:
            kinds[match["label"]] = (int(match["count"]), float(match["ms"]))
    no_event = [float(m["ms"]) for m in map(NO_EVENT_LINE.match, lines) if m]
    missing = [kind for kind in KINDS + ["wall time"] if kind not in kinds]
    tally.check("a summary line for every kind, the wall time and 'no event'",
                not missing and len(no_event) == 1,
                f"missing: {missing + ([] if len(no_event) == 1 else ['no event'])}")
    if not tally.failures:
        wall_count, wall_ms = kinds["wall time"]
        counts = sum(kinds[kind][0] for kind in KINDS)
        total = sum(kinds[kind][1] for kind in KINDS) + no_event[0]
        tally.check(f"the kinds and the wall time line count the {EVENTS} events run",
                    counts == wall_count == EVENTS,
                    f"the kinds count {counts} events, the wall time line {wall_count}")
        slack = 0.05 * (len(KINDS) + 2) + 1e-9
        tally.check("the times of the kinds and of 'no event' add up to the wall time",
                    abs(total - wall_ms) <= slack,
                    f"they add up to {total:.1f} ms, the wall time is {wall_ms:.1f} ms")
    if tally.failures:
        print(output[-3000:])
    return tally.finish()


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__.split("Usage: ", 1)[1].splitlines()[0])
    sys.exit(main(sys.argv[1]))

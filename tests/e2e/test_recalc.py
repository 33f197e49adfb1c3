#!/usr/bin/python3
"""Recalculation as a user meets it, with real key presses on a real X server and the fields read
through AT-SPI: start capital 1000, rate 5, term stepped up ten times gives the end capital
1500 with simple interest and 1628,89 once "inkl. Zinseszins" is ticked.

The expected figures are worked by hand: 1000 * (1 + 0.05 * 10) = 1500, and
1000 * 1.05^10 = 1628.894627 rounds to 1628,89.

Every step waits for the field that took the keys to show them and then reads the computed
field once: the recalculation runs inside the key's own handler, so by then it is done. Any
other window showing up (an error box) fails the step at once instead of swallowing keys.

Usage: test_recalc.py PATH-TO-SPARBUCH
Exits with 77 (skipped) while the program has no end-capital field yet.
"""

import sys

import harness
import report
from report import expect, expect_equal

TITLE = "Sparbuch"
# The term field may be a spin button or an edit; the amounts are edits.
FIELD_ROLES = ("text", "entry", "spin button")
STEP_TIMEOUT = 15.0


class Form:
    def __init__(self, program, app):
        self.program = program
        self.app = app
        self.fields = {}

    def field(self, name):
        if name not in self.fields:
            found = self.app.find(FIELD_ROLES, name, timeout=STEP_TIMEOUT)
            expect(found is not None, f"no field named {name!r}")
            self.fields[name] = found
        return self.fields[name]

    def text(self, name):
        return self.field(name).text()

    def strays(self):
        return [title for window, title in self.program.visible_windows().items()
                if window != self.program.window]

    def expect_alone(self):
        # Compared by window id: the error boxes carry the application title, "Sparbuch" too.
        strays = self.strays()
        expect(not strays, f"unexpected window(s) on screen: {sorted(strays)!r}")

    def wait(self, predicate, failure):
        """Waits until `predicate()` holds; fails with `failure` (a text, or a function giving
        it once the wait is over) or on a stray window."""
        held = harness.wait_until(lambda: predicate() or self.strays(), STEP_TIMEOUT)
        self.expect_alone()
        if not held:
            raise report.CheckFailed(failure() if callable(failure) else failure)

    def wait_for(self, name, expected):
        """Waits until field `name` shows `expected`; fails with what it shows instead."""
        self.wait(lambda: self.text(name) == expected,
                  lambda: f"{name} shows {self.text(name)!r}, expected {expected!r}")


def main(executable):
    checks = report.Checks()
    with harness.Desktop() as desktop:
        program = desktop.start([executable])
        with checks.check("the savings form comes up and registers with AT-SPI"):
            program.wait_for_window(TITLE)
            app = program.accessible()
        if checks.failed:
            checks.note(program.output())
            return checks.finish()
        if app.find(FIELD_ROLES, "Endkapital", timeout=5.0) is None:
            return checks.skip("savings form not built yet")
        form = Form(program, app)
        run_steps(checks, form)
        if checks.failed:
            checks.note(program.output())
    return checks.finish()


def start_state(form):
    shown = {name: form.text(name)
             for name in ("Anfangskapital", "Zinssatz", "Laufzeit", "Endkapital")}
    expect_equal(shown, {"Anfangskapital": "0,00", "Zinssatz": "0,00", "Laufzeit": "0",
                         "Endkapital": "0,00"}, "texts at start")
    form.wait(lambda: form.field("Anfangskapital").focused,
              "Anfangskapital does not have the focus")


def start_capital(form):
    form.program.type_text("1000")
    form.wait_for("Anfangskapital", "1000")
    expect_equal(form.text("Endkapital"), "1000", "Endkapital")


def rate(form):
    form.program.key("Tab")
    form.wait(lambda: form.field("Zinssatz").focused, "Zinssatz does not have the focus")
    form.program.type_text("5")
    form.wait_for("Zinssatz", "5")
    expect_equal(form.text("Endkapital"), "1000", "Endkapital")


def term(form):
    form.program.key("Tab")
    form.wait(lambda: form.field("Laufzeit").focused, "Laufzeit does not have the focus")
    form.program.key(*["Up"] * 10)
    form.wait_for("Laufzeit", "10")
    expect_equal(form.text("Endkapital"), "1500", "Endkapital")


def compound(form):
    expect(not form.field("Endkapital").enabled, "Endkapital is enabled")
    form.program.key("Tab")
    box = form.app.find("check box", "inkl. Zinseszins")
    expect(box is not None, "no check box 'inkl. Zinseszins'")
    form.wait(lambda: box.focused, "the check box does not have the focus")
    expect(not box.checked, "the check box is ticked before Space")
    form.program.key("space")
    form.wait(lambda: box.checked, "Space did not tick the check box")
    expect_equal(form.text("Endkapital"), "1628,89", "Endkapital")


# Each step builds on the one before, so the run stops at the first failure.
STEPS = [
    ("at start nothing is computed and the start capital has the focus", start_state),
    ("typing 1000 replaces the selected 0,00; end capital 1000 (term 0)", start_capital),
    ("Tab, typing 5 as the rate; end capital stays 1000", rate),
    ("Tab, Up ten times in the term field; end capital 1500", term),
    ("Tab skips the disabled end capital, Space ticks 'inkl. Zinseszins'; end capital 1628,89",
     compound),
]


def run_steps(checks, form):
    for name, step in STEPS:
        with checks.check(name):
            step(form)
        if checks.failed:
            return


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__.rsplit("Usage: ", 1)[1].splitlines()[0])
    sys.exit(main(sys.argv[1]))

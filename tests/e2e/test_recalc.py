"""Recalculation as a user meets it, with real key presses on a real X server and the fields read
through AT-SPI: start capital 1000, rate 5, term stepped up ten times gives the end capital
1500 with simple interest and 1628,89 once "inkl. Zinseszins" is ticked.

The expected figures are worked by hand: 1000 * (1 + 0.05 * 10) = 1500, and
1000 * 1.05^10 = 1628.894627 rounds to 1628,89.

Every step waits for the field that took the keys to show them and then reads the computed
field once: the recalculation runs inside the key's own handler, so by then it is done. Any
other window showing up (an error box) fails the step at once instead of swallowing keys.

Run by run.py: run.py test_recalc.py PATH-TO-SPARBUCH
"""

from testlib import form as savings_form
from testlib.a11y import Role
from testlib.checks import expect, expect_equal
from testlib.steps import run_steps


def run(checks, desktop, executable):
    program, form = savings_form.start(checks, desktop, executable)
    if form is None:
        return
    run_steps(checks, STEPS, form)
    if checks.failed:
        checks.note(program.output())


def start_state(form):
    shown = {name: form.text(name)
             for name in ("Anfangskapital", "Zinssatz", "Laufzeit", "Endkapital")}
    expect_equal(shown, {"Anfangskapital": "0,00", "Zinssatz": "0,00", "Laufzeit": "0",
                         "Endkapital": "0,00"}, "texts at start")
    form.wait_focus(form.field("Anfangskapital"), "Anfangskapital")


def start_capital(form):
    form.program.type_text("1000")
    form.wait_for("Anfangskapital", "1000")
    expect_equal(form.text("Endkapital"), "1000", "Endkapital")


def rate(form):
    form.program.key("Tab")
    form.wait_focus(form.field("Zinssatz"), "Zinssatz")
    form.program.type_text("5")
    form.wait_for("Zinssatz", "5")
    expect_equal(form.text("Endkapital"), "1000", "Endkapital")


def term(form):
    form.program.key("Tab")
    form.wait_focus(form.field("Laufzeit"), "Laufzeit")
    form.program.key(*["Up"] * 10)
    form.wait_for("Laufzeit", "10")
    expect_equal(form.text("Endkapital"), "1500", "Endkapital")


def compound(form):
    expect(not form.field("Endkapital").enabled, "Endkapital is enabled")
    form.program.key("Tab")
    box = form.control(Role.CHECK_BOX, "inkl. Zinseszins")
    form.wait_focus(box, "the check box")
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

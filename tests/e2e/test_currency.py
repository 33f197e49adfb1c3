"""The output currency as a user meets it, with real key presses on a real X server and the
form read through AT-SPI: start capital 1000, rate 5, term 10 (end capital 1500); Alt+W opens
the modal rate dialog "Wechselkurs" with the rate "0,50", which becomes "2"; Alt+S closes it;
Tab to the item "DM" of "Ausgabe in ..." and Down selects "Euro": start capital 2000, end
capital 3000, both currency labels "Euro"; Up selects "DM" again: 1000 and 1500, labels "DM".

The expected figures are worked by hand and need no rounding: 1000 * 2 = 2000 and, recomputed
with simple interest, 2000 * 1.5 = 3000; back in DM 2000 / 2 = 1000 and 1000 * 1.5 = 1500.

Run by run.py: run.py test_currency.py PATH-TO-SPARBUCH
"""

from testlib import form as savings_form
from testlib.a11y import Role
from testlib.checks import expect, expect_equal
from testlib.form import enter_savings, open_rate_dialog
from testlib.steps import run_steps

RATE_FIELD = "1 DM ="
CURRENCY = "Ausgabe in ..."


def run(checks, desktop, executable):
    program, form = savings_form.start(checks, desktop, executable)
    if form is None:
        return
    run_steps(checks, STEPS, Context(form))
    if checks.failed:
        checks.note(program.output())


class Context:
    def __init__(self, form):
        self.form = form
        self.dialog = None  # the X window of the rate dialog while it is open


def savings(ctx):
    enter_savings(ctx.form)


def open_dialog(ctx):
    form = ctx.form
    ctx.dialog = open_rate_dialog(form)
    rate = form.field(RATE_FIELD)
    expect_equal(rate.text(), "0,50", "the rate field")
    # On its first opening the dialog gives the focus to its only edit.
    form.wait_focus(rate, "the rate field", expected=(ctx.dialog,))


def change_rate(ctx):
    form = ctx.form
    form.program.key("ctrl+a")
    form.program.type_text("2")
    form.wait_for(RATE_FIELD, "2", expected=(ctx.dialog,))
    expect(ctx.dialog in form.windows(), "the rate dialog closed on typing")


def close_dialog(ctx):
    form = ctx.form
    form.program.key("alt+s")
    form.wait_closed(ctx.dialog)
    # The modal display gives the focus back to where it was when Alt+W was pressed.
    form.wait_focus(form.field("Laufzeit"), "the term field")
    expect_equal(form.text("Endkapital"), "1500", "Endkapital after closing the dialog")


def tab_to_dm(ctx):
    form = ctx.form
    stops = [(form.control(Role.CHECK_BOX, "inkl. Zinseszins"), "the check box"),
             (form.control(Role.PUSH_BUTTON, "Schließen", within=form.main_window()),
              "the button Schließen"),
             (form.item("Berechnung von ...", "Endkapital"), "the item Endkapital"),
             (form.item(CURRENCY, "DM"), "the item DM")]
    for element, what in stops:
        form.program.key("Tab")
        form.wait_focus(element, what)


def select_euro(ctx):
    form = ctx.form
    euro = form.item(CURRENCY, "Euro")
    form.program.key("Down")
    form.wait(lambda: euro.checked, "Down on DM did not select Euro")
    expect(not form.item(CURRENCY, "DM").checked, "DM is still selected")
    form.wait_for("Anfangskapital", "2000")
    expect_equal(form.text("Endkapital"), "3000", "Endkapital")


def labels_euro(ctx):
    expect_equal(ctx.form.currency_labels(), {"Anfangskapital": "Euro", "Endkapital": "Euro"},
                 "currency labels")


def select_dm(ctx):
    form = ctx.form
    dm = form.item(CURRENCY, "DM")
    form.program.key("Up")
    form.wait(lambda: dm.checked, "Up on Euro did not select DM")
    expect(not form.item(CURRENCY, "Euro").checked, "Euro is still selected")
    form.wait_for("Anfangskapital", "1000")
    expect_equal(form.text("Endkapital"), "1500", "Endkapital")
    expect_equal(form.currency_labels(), {"Anfangskapital": "DM", "Endkapital": "DM"},
                 "currency labels")


# Each step builds on the one before, so the run stops at the first failure.
STEPS = [
    ("start capital 1000, rate 5, term 10 give the end capital 1500", savings),
    ("Alt+W opens the window 'Wechselkurs'; its field '1 DM =' reads 0,50 and has the focus",
     open_dialog),
    ("select all and typing 2 makes the rate 2, with no message", change_rate),
    ("Alt+S closes the dialog; the focus is back in the term field", close_dialog),
    ("Tab goes over the check box, Schließen and the item Endkapital to the item DM",
     tab_to_dm),
    ("Down selects Euro: start capital 2000, end capital 3000", select_euro),
    ("both currency labels read Euro", labels_euro),
    ("Up selects DM again: 1000 and 1500, both labels DM", select_dm),
]

"""The program's two kinds of message, met with real key presses on a real X server and read
through AT-SPI, each in a program of its own started with start capital 1000, rate 5, term 10
(end capital 1500).

(a) The error box. With "inkl. Zinseszins" ticked (end capital 1628,89), typing "-" over the
    selected rate makes the recalculation convert "-" unvalidated: an error box titled with
    the application title "Sparbuch" shows "'-' ist kein gültiger Gleitkommawert." and one OK
    button. Return closes it; the end capital keeps 1628,89 and the focus is back in the rate
    field with the "-" in place, so typing "5" gives "-5" and the end capital 598,74.
(b) The invalid-value message. With simple interest, clearing the start capital shows the dialog
    "Fehler" with "Ungültiger Wert!" and the button "Wiederholen" twice in a row: once for the
    outer recalculation, which then writes "0" into the end capital, and once for the nested
    one that this write sets off. Escape leaves the first dialog open. Typing 1000 afterwards
    brings back 1500, which also proves that no third dialog holds the keyboard.

Figures worked by hand: 1000 * 1.05^10 = 1628.8946 gives 1628,89 and 1000 * 0.95^10 =
598.7369 gives 598,74; both lie far enough from half a cent that single precision cannot
change the cents.

Escape has no visible effect of its own, so "still open after Escape" needs proof that the
Escape was handled at all: after it, Space is held down, and X hands keys to the program in
order, so once the dialog's button reports itself pressed the Escape has been dealt with. The
dialog is then answered by letting Space go (a click, like Return), the second one by Return.
Auto-repeat is switched off on this private server so that the held key stays one press.

Run by run.py: run.py test_boxes.py PATH-TO-SPARBUCH
"""

from testlib import form as savings_form
from testlib.a11y import Role
from testlib.checks import expect, expect_equal
from testlib.form import STEP_TIMEOUT, TITLE, clear_start_capital, enter_savings
from testlib.steps import run_steps
from testlib.waits import wait_until

CONVERT_ERROR = "'-' ist kein gültiger Gleitkommawert."
INVALID = "Ungültiger Wert!"
EXIT_TIMEOUT = 10.0


def run(checks, desktop, executable):
    with checks.check("key auto-repeat is switched off on the private server"):
        with desktop.connect() as connection:
            expect(connection.set_auto_repeat(False), "cannot switch off key auto-repeat")
    if checks.failed:
        return
    # The two parts are independent: each gets a program of its own.
    for part, steps in (("a", ERROR_BOX_STEPS), ("b", INVALID_VALUE_STEPS)):
        failures = checks.failures
        program, form = savings_form.start(checks, desktop, executable, part=f"({part}) ",
                                           log_name=f"program-{part}.log")
        if form is not None:
            run_steps(checks, steps, Context(form))
        if checks.failures == failures:
            with checks.check(f"({part}) the program ends on the close request"):
                expect(program.close(), "the close request could not be delivered")
                expect_equal(program.wait_exit(EXIT_TIMEOUT), 0, "exit code")
        if checks.failures != failures:
            if form is not None:
                checks.note(program.output())
            # A box may still be open; this program must not hold the screen for the next.
            program.process.kill()
            program.wait_exit(EXIT_TIMEOUT)


class Context:
    def __init__(self, form):
        self.form = form
        self.box = None  # the X window of the box or dialog being looked at
        self.seen = []  # every such window so far


def message_window(form, text):
    """The AT-SPI window that shows `text` as a label; fails when there is none."""
    label = form.control(Role.LABEL, text)
    return label.window()


# --- (a) the error box ---------------------------------------------------------------------------


def savings(ctx):
    enter_savings(ctx.form)


def tick_compound(ctx):
    savings_form.tick_compound(ctx.form)


def minus_rate(ctx):
    form = ctx.form
    savings_form.type_into_rate_from_compound(form, "-")
    ctx.box = form.wait_window(TITLE)
    window = message_window(form, CONVERT_ERROR)
    expect_equal(window.name, TITLE, "title of the box")
    buttons = [button.name for button in window.find_all(Role.PUSH_BUTTON)]
    expect_equal(buttons, ["OK"], "buttons of the box")
    expect_equal(form.text("Zinssatz"), "-", "Zinssatz")


def close_box(ctx):
    form = ctx.form
    form.program.key("Return")
    form.wait_closed(ctx.box)
    expect_equal(form.text("Endkapital"), "1628,89", "Endkapital")
    rate = form.field("Zinssatz")
    form.wait_focus(rate, "the rate field")
    expect_equal(rate.text(), "-", "Zinssatz")


def continue_rate(ctx):
    form = ctx.form
    form.program.type_text("5")
    form.wait_for("Zinssatz", "-5")
    form.wait_for("Endkapital", "598,74")


ERROR_BOX_STEPS = [
    ("(a) start capital 1000, rate 5, term 10 give the end capital 1500", savings),
    ("(a) Tab, Space ticks 'inkl. Zinseszins': end capital 1628,89", tick_compound),
    ("(a) Shift+Tab twice, '-' over the rate: the error box 'Sparbuch' says "
     f"{CONVERT_ERROR!r} with one button OK", minus_rate),
    ("(a) Return closes the box; end capital still 1628,89, the focus back in the rate field",
     close_box),
    ("(a) typing 5 continues the rate: '-5', end capital 598,74", continue_rate),
]


# --- (b) the invalid-value message -------------------------------------------------------------


def invalid_dialog(form, seen):
    """Waits for a new "Fehler" window and checks its text and button; returns its id."""
    window = form.wait_window("Fehler", expected=seen)
    dialog = message_window(form, INVALID)
    expect_equal(dialog.name, "Fehler", "title of the dialog")
    buttons = [button.name for button in dialog.find_all(Role.PUSH_BUTTON)]
    expect_equal(buttons, ["Wiederholen"], "buttons of the dialog")
    return window


def start_capital_cleared(ctx):
    form = ctx.form
    clear_start_capital(form)
    ctx.box = invalid_dialog(form, ctx.seen)
    ctx.seen.append(ctx.box)
    expect_equal(form.text("Anfangskapital"), "", "Anfangskapital")
    # The outer recalculation is still waiting for this answer: nothing written yet.
    expect_equal(form.text("Endkapital"), "1500", "Endkapital under the first message")


def escape_ignored(ctx):
    form = ctx.form
    button = form.control(Role.PUSH_BUTTON, "Wiederholen")
    form.wait_focus(button, "the button Wiederholen", expected=ctx.seen)
    form.program.key("Escape")
    form.program.key_down("space")
    try:
        wait_until(lambda: ctx.box not in form.windows() or button.pressed,
                           STEP_TIMEOUT)
        expect(ctx.box in form.windows(), "Escape closed the dialog")
        form.wait(lambda: button.pressed, "Space held down does not press the button",
                  expected=ctx.seen)
    except BaseException:
        form.program.key_up("space")  # the next step would have let it go
        raise


def answer_first(ctx):
    form = ctx.form
    form.program.key_up("space")
    first = ctx.box
    # The first dialog is gone before the second is built, so once the second is seen the
    # first must be gone from the screen.
    ctx.box = invalid_dialog(form, ctx.seen)
    ctx.seen.append(ctx.box)
    expect(first not in form.windows(), "the first dialog is still shown")
    # The outer recalculation has written its 0, whose change runs the nested one.
    expect_equal(form.text("Endkapital"), "0", "Endkapital under the second message")


def answer_second(ctx):
    form = ctx.form
    form.program.key("Return")
    form.wait_closed(ctx.box, expected=ctx.seen)
    expect_equal(form.text("Endkapital"), "0", "Endkapital")
    form.wait_focus(form.field("Anfangskapital"), "the start capital")
    form.program.type_text("1000")
    form.wait_for("Anfangskapital", "1000")
    form.wait_for("Endkapital", "1500")


INVALID_VALUE_STEPS = [
    ("(b) start capital 1000, rate 5, term 10 give the end capital 1500", savings),
    ("(b) clearing the start capital shows 'Fehler': 'Ungültiger Wert!', button Wiederholen",
     start_capital_cleared),
    ("(b) Escape leaves the dialog open", escape_ignored),
    ("(b) answering it shows the dialog a second time, the end capital now 0", answer_first),
    ("(b) Return closes the second; end capital 0, typing 1000 brings back 1500",
     answer_second),
]

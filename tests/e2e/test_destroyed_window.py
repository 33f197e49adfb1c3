"""A box or the rate dialog destroyed by another X client (XDestroyWindow, as `xdotool
windowclose` sends) counts as closed: the program goes on as after the window's close box, with
nothing blocked and no key lost. Three programs of their own, each started with start capital
1000, rate 5, term 10 (end capital 1500, simple interest):

(a) The rate dialog. Alt+W opens it with "0,50"; typing 2 makes the rate "2"; another client
    destroys the dialog. It is gone, the focus is back in the term field, and Up makes the term 11
    and the end capital 1550 (1000 * (1 + 0.05 * 11)). Alt+W shows the dialog anew in a new X
    window, with the rate "2" it had. There Backspace over the selected rate shows the invalid-value
    message "Fehler" over the dialog; another client destroys the message: the dialog is still
    open with the focus in its empty rate field, and typing 3 makes the rate "3" without a
    message. Alt+S closes the dialog; Up makes the term 12 and the end capital 1600. Opened once
    more, Backspace brings the message again, and now another client destroys the dialog under
    it: the message stays until Return answers it, and then the dialog is closed too; Up makes
    the term 13 and the end capital 1650.
(b) The error box. With "inkl. Zinseszins" ticked (1628,89), "-" over the selected rate shows the
    error box "Sparbuch" (one button OK); another client destroys it. The end capital keeps
    1628,89, the focus is back in the rate field with the "-", and typing 5 gives "-5" and the end
    capital 598,74 (1000 * 0.95^10 = 598.7369).
(c) The invalid-value message of the savings form. Clearing the start capital shows "Fehler"
    twice in a row, for the outer and the nested recalculation; another client destroys the first,
    whose close lets the outer recalculation write "0" and so brings the second, and then the
    second. The focus is back in the start capital, and typing 1000 gives 1500 again.

Each program then ends on the close request with exit code 0. The three run on the bare X
server, again where the root window asks for user-time windows (_NET_WM_USER_TIME_WINDOW), and
again under openbox. Each program runs with Qt's xcb debug messages switched on, which is where
Qt reports the X errors it receives: its output must hold none about a destroyed window or a
child of one (Qt's own races with a window manager over windows it closed itself are no concern
here).

Run by run.py: run.py test_destroyed_window.py PATH-TO-SPARBUCH
"""

import re

from testlib import form as savings_form
from testlib.a11y import Role
from testlib.checks import expect, expect_equal
from testlib.form import TITLE, clear_start_capital, enter_savings, open_rate_dialog
from testlib.steps import run_steps

RATE_FIELD = "1 DM ="
EXIT_TIMEOUT = 10.0
# Qt's xcb platform writes every X error it receives as a debug message of this category, with
# the id the error is about.
XCB_DEBUG = {"QT_LOGGING_RULES": "qt.qpa.xcb.debug=true"}
X_ERROR = re.compile(r"XCB error: .*, resource id: (\d+),")
# A window in the output of xwininfo -tree: its id in hexadecimal at the start of its line.
CHILD = re.compile(r"^\s+(0x[0-9a-f]+) ", re.MULTILINE)


def run(checks, desktop, executable):
    # First on the bare server; then with the root window naming _NET_WM_USER_TIME_WINDOW as
    # supported, as GNOME's mutter and KDE's KWin do, so that Qt gives each top-level window a
    # child that carries its user time and the destruction takes that child too; then once more
    # under a window manager, which unmanages the destroyed window and moves the activation itself.
    run_parts(checks, desktop, executable, "")
    if checks.failed:
        return
    with checks.check("the root window names _NET_WM_USER_TIME_WINDOW as supported"):
        desktop.xtool("xprop", "-root", "-f", "_NET_SUPPORTED", "32a", "-set", "_NET_SUPPORTED",
                      "_NET_WM_USER_TIME_WINDOW")
    if checks.failed:
        return
    run_parts(checks, desktop, executable, "user-time windows ")
    if checks.failed:
        return
    with checks.check("openbox takes over the screen"):
        desktop.start_window_manager()
    if not checks.failed:
        run_parts(checks, desktop, executable, "openbox ")


def run_parts(checks, desktop, executable, road):
    for part, steps in (("a", RATE_DIALOG_STEPS), ("b", ERROR_BOX_STEPS),
                        ("c", INVALID_VALUE_STEPS)):
        failures = checks.failures
        label = f"{road}({part}) "
        program = desktop.start([executable], extra_env=XCB_DEBUG,
                                log_name=f"program-{road.strip() or 'bare'}-{part}.log")
        form = None
        with checks.check(f"{label}the savings form comes up and registers with AT-SPI"):
            program.wait_for_window(TITLE)
            form = savings_form.Form(program, program.accessible())
        ctx = None
        if form is not None:
            named = [(label + name[len(f"({part}) "):], step) for name, step in steps]
            ctx = Context(desktop, form)
            run_steps(checks, named, ctx)
        if checks.failures == failures:
            with checks.check(f"{label}the program ends on the close request, with no X error "
                              "about a destroyed window written"):
                expect(program.close(), "the close request could not be delivered")
                expect_equal(program.wait_exit(EXIT_TIMEOUT), 0, "exit code")
                expect(ctx.destroyed, "no window was destroyed")
                with open(program.process.log_path, encoding="utf-8", errors="replace") as log:
                    errors = errors_about(log, ctx.destroyed)
                expect_equal(errors, [], "X errors about the destroyed windows")
        if checks.failures != failures:
            checks.note(program.output())
            # A box may still be open; this program must not hold the screen for the next.
            program.process.kill()
            program.wait_exit(EXIT_TIMEOUT)


class Context:
    def __init__(self, desktop, form):
        self.desktop = desktop
        self.form = form
        self.dialog = None  # the X window of the rate dialog while it is open
        self.box = None  # the X window of the box being looked at
        self.seen = []  # every window that may be on screen at the moment
        self.destroyed = set()  # every window destroyed from outside, with its children


def destroy(ctx, window):
    """Destroys `window` from another client and waits until the program no longer shows it."""
    destroy_window(ctx, window)
    ctx.form.wait_closed(window, expected=ctx.seen)


def destroy_window(ctx, window):
    """Destroys `window` from another client, noting it and its children in ctx.destroyed."""
    tree = ctx.desktop.xtool("xwininfo", "-tree", "-id", str(window))
    ctx.destroyed.add(window)
    ctx.destroyed.update(int(found, 16) for found in CHILD.findall(tree))
    with ctx.desktop.connect() as connection:
        expect(connection.destroy_window(window), f"XDestroyWindow of {window:#x} failed")


def errors_about(log, windows):
    """The lines of Qt's X error messages in `log` about any of `windows`."""
    found = []
    for line in log:
        match = X_ERROR.search(line)
        if match and int(match.group(1)) in windows:
            found.append(line)
    return found


def message_window(form, text):
    return form.control(Role.LABEL, text).window()


def term_up(form, term, end_capital):
    """The focus is back in the term field of the savings form, which takes Up: the term one
    year longer and the end capital recalculated."""
    form.wait_focus(form.field("Laufzeit"), "the term field")
    form.program.key("Up")
    form.wait_for("Laufzeit", term)
    form.wait_for("Endkapital", end_capital)


def savings(ctx):
    enter_savings(ctx.form)


# --- (a) the rate dialog -----------------------------------------------------------------------


def open_dialog_and_type(ctx):
    form = ctx.form
    ctx.dialog = open_rate_dialog(form)
    ctx.seen = [ctx.dialog]
    rate = form.field(RATE_FIELD)
    form.wait_focus(rate, "the rate field", expected=ctx.seen)
    expect_equal(rate.text(), "0,50", "the rate field")
    form.program.type_text("2")
    form.wait_for(RATE_FIELD, "2", expected=ctx.seen)


def destroy_dialog(ctx):
    form = ctx.form
    first = ctx.dialog
    destroy(ctx, first)
    ctx.seen = [first]  # must not come back
    term_up(form, "11", "1550")


def dialog_anew(ctx):
    form = ctx.form
    first = ctx.dialog
    ctx.dialog = open_rate_dialog(form)
    expect(ctx.dialog != first, "the dialog came back in its destroyed window")
    ctx.seen = [ctx.dialog]
    rate = form.field(RATE_FIELD)
    form.wait_focus(rate, "the rate field", expected=ctx.seen)
    expect_equal(rate.text(), "2", "the rate field")


def destroy_message_over_dialog(ctx):
    form = ctx.form
    form.program.key("BackSpace")
    ctx.box = form.wait_window("Fehler", expected=ctx.seen)
    ctx.seen.append(ctx.box)
    destroy(ctx, ctx.box)
    ctx.seen.remove(ctx.box)
    expect(ctx.dialog in form.windows(), "the rate dialog closed with the message")
    rate = form.field(RATE_FIELD)
    form.wait_focus(rate, "the rate field", expected=ctx.seen)
    expect_equal(rate.text(), "", "the rate field")
    form.program.type_text("3")
    form.wait_for(RATE_FIELD, "3", expected=ctx.seen)


def close_dialog(ctx):
    form = ctx.form
    form.program.key("alt+s")
    form.wait_closed(ctx.dialog)
    term_up(form, "12", "1600")


def destroy_dialog_under_message(ctx):
    form = ctx.form
    ctx.dialog = open_rate_dialog(form)
    ctx.seen = [ctx.dialog]
    form.wait_focus(form.field(RATE_FIELD), "the rate field", expected=ctx.seen)
    form.program.key("BackSpace")
    ctx.box = form.wait_window("Fehler", expected=ctx.seen)
    ctx.seen.append(ctx.box)
    destroy(ctx, ctx.dialog)
    expect(ctx.box in form.windows(), "the message closed with the dialog under it")
    button = form.control(Role.PUSH_BUTTON, "Wiederholen")
    form.wait_focus(button, "the button Wiederholen", expected=ctx.seen)
    form.program.key("Return")
    form.wait_closed(ctx.box, expected=ctx.seen)
    term_up(form, "13", "1650")


RATE_DIALOG_STEPS = [
    ("(a) start capital 1000, rate 5, term 10 give the end capital 1500", savings),
    ("(a) Alt+W opens the rate dialog with 0,50; typing 2 makes the rate 2",
     open_dialog_and_type),
    ("(a) the dialog destroyed by another client is closed: the term field takes Up, term 11, "
     "end capital 1550", destroy_dialog),
    ("(a) Alt+W shows the dialog anew in a new window, the rate 2 kept", dialog_anew),
    ("(a) the message 'Fehler' over it destroyed by another client: the dialog takes 3 as its "
     "rate", destroy_message_over_dialog),
    ("(a) Alt+S closes the dialog; the term field takes Up, term 12, end capital 1600",
     close_dialog),
    ("(a) the dialog destroyed under its message 'Fehler': Return answers the message, and the "
     "dialog is closed with it; the term field takes Up, term 13, end capital 1650",
     destroy_dialog_under_message),
]


# --- (b) the error box -------------------------------------------------------------------------


def tick_compound(ctx):
    savings_form.tick_compound(ctx.form)


def destroy_error_box(ctx):
    form = ctx.form
    savings_form.type_into_rate_from_compound(form, "-")
    ctx.box = form.wait_window(TITLE)
    ctx.seen = [ctx.box]
    buttons = [button.name for button in
               message_window(form, "'-' ist kein gültiger Gleitkommawert.")
               .find_all(Role.PUSH_BUTTON)]
    expect_equal(buttons, ["OK"], "buttons of the box")
    destroy(ctx, ctx.box)
    expect_equal(form.text("Endkapital"), "1628,89", "Endkapital")
    rate = form.field("Zinssatz")
    form.wait_focus(rate, "the rate field", expected=ctx.seen)
    expect_equal(rate.text(), "-", "Zinssatz")


def continue_rate(ctx):
    form = ctx.form
    form.program.type_text("5")
    form.wait_for("Zinssatz", "-5", expected=ctx.seen)
    form.wait_for("Endkapital", "598,74", expected=ctx.seen)


ERROR_BOX_STEPS = [
    ("(b) start capital 1000, rate 5, term 10 give the end capital 1500", savings),
    ("(b) Tab, Space ticks 'inkl. Zinseszins': end capital 1628,89", tick_compound),
    ("(b) the error box for '-' destroyed by another client: end capital 1628,89, the focus "
     "back in the rate field", destroy_error_box),
    ("(b) typing 5 continues the rate: '-5', end capital 598,74", continue_rate),
]


# --- (c) the invalid-value message of the savings form -------------------------------------------


def destroy_both_messages(ctx):
    form = ctx.form
    clear_start_capital(form)
    first = form.wait_window("Fehler")
    ctx.seen = [first]
    expect_equal(message_window(form, "Ungültiger Wert!").name, "Fehler", "the message")
    destroy_window(ctx, first)
    second = form.wait_window("Fehler", expected=ctx.seen)
    ctx.seen.append(second)
    expect(first not in form.windows(), "the first message is still shown")
    expect_equal(form.text("Endkapital"), "0", "Endkapital under the second message")
    destroy(ctx, second)


def type_start_capital(ctx):
    form = ctx.form
    form.wait_focus(form.field("Anfangskapital"), "the start capital", expected=ctx.seen)
    form.program.type_text("1000")
    form.wait_for("Anfangskapital", "1000", expected=ctx.seen)
    form.wait_for("Endkapital", "1500", expected=ctx.seen)


INVALID_VALUE_STEPS = [
    ("(c) start capital 1000, rate 5, term 10 give the end capital 1500", savings),
    ("(c) the two messages 'Fehler' for the cleared start capital destroyed one after the "
     "other by another client", destroy_both_messages),
    ("(c) the start capital takes 1000 again: end capital 1500", type_start_capital),
]

"""The term field as a spin button, the truth of the states, and the boxes as modal dialogs,
read over AT-SPI from the program as shipped (no test hook), with real keys on its own Xvfb.

- "Laufzeit" has the role spin button, the value interface with value 0, minimum 0, maximum 500
  and minimum increment 1, the text "0", no editable-text interface, and its arrow buttons
  "Aufwärts" and "Abwärts".
- With start capital 1000, rate 5 and term 10 (end capital 1500): the Up key makes the term 11,
  raises exactly one value change (11) and recalculates: 1000 * (1 + 0.05 * 11) = 1550.
- A value written through the value interface takes the same road: 20 gives the term 20 and
  the end capital 2000 with one value change; 20 again changes nothing and raises nothing (the
  next write, 600, is clamped to 500 and is the only event after it: end capital 26000).
- The computed "Endkapital" is readable (name, text) and reports itself neither enabled,
  sensitive, focusable nor editable.
- The rate dialog, the invalid-value message and the error box are each exposed, while up, as
  a dialog or alert with the modal state, their text readable and (boxes) the default button
  marked as default.

The event log is opened before the program starts, so the program cannot miss that value and
text changes are listened to.

Run by run.py: run.py test_a11y_states.py PATH-TO-SPARBUCH
"""

from testlib import a11y
from testlib import a11y_value
from testlib import form as savings_form
from testlib.a11y import Role
from testlib.checks import expect, expect_equal
from testlib.form import TITLE, enter_savings
from testlib.steps import run_steps
from testlib.waits import wait_until

EVENT_TIMEOUT = 15.0
QUIET = 1.0  # how long no further event must come after the one expected
VALUE_EVENTS = ("object:property-change:accessible-value", "object:value-changed")
DIALOG_ROLES = (Role.DIALOG, Role.ALERT)
INVALID = "Ungültiger Wert!"
CONVERT_ERROR = "'-' ist kein gültiger Gleitkommawert."


def run(checks, desktop, executable):
    a11y.connect(desktop.a11y_bus_address)
    with a11y.EventLog(["object:property-change:accessible-value", "object:value-changed",
                        "object:text-changed"]) as log:
        program, form = savings_form.start(checks, desktop, executable)
        if form is None:
            return
        run_steps(checks, CHECKS, form, log)
        if checks.failed:
            checks.note(program.output())
            program.process.kill()


def value_events(log, since):
    return [e for e in log.events[since:] if e.type in VALUE_EVENTS and e.name == "Laufzeit"]


def expect_one_value_event(log, since, what):
    event = log.wait_for(lambda e: e.type in VALUE_EVENTS and e.name == "Laufzeit",
                         EVENT_TIMEOUT, since)
    expect(event is not None, f"no value change of Laufzeit after {what}")
    wait_until(lambda: log.mark() and len(value_events(log, since)) > 1, QUIET)
    log.mark()
    # Qt announces one change through one or both of the event names; count per name.
    per_type = {}
    for e in value_events(log, since):
        per_type[e.type] = per_type.get(e.type, 0) + 1
    expect(all(count == 1 for count in per_type.values()),
           f"value changes of Laufzeit after {what}: {value_events(log, since)!r}")


def spin_button(form, _log):
    term = form.field("Laufzeit")
    expect_equal(term.role, Role.SPIN_BUTTON, "role of Laufzeit")
    expect_equal(a11y_value.value(term), (0.0, 0.0, 500.0, 1.0),
                 "value, minimum, maximum, minimum increment")
    expect_equal(term.text(), "0", "text of Laufzeit")
    expect(not a11y_value.has_interface(term, "EditableText"),
           "Laufzeit offers the editable-text interface, but takes no typed text")
    expect_equal([child.name for child in term.children()], ["Aufwärts", "Abwärts"],
                 "arrow buttons")


def up_key(form, log):
    enter_savings(form)
    since = log.mark()
    form.program.key("Up")
    form.wait_for("Laufzeit", "11")
    form.wait_for("Endkapital", "1550")
    expect_one_value_event(log, since, "the Up key")
    expect_equal(a11y_value.value(form.field("Laufzeit"))[0], 11.0, "value after Up")


def value_write(form, log):
    term = form.field("Laufzeit")
    since = log.mark()
    a11y_value.set_value(term, 20)
    form.wait_for("Laufzeit", "20")
    form.wait_for("Endkapital", "2000")
    expect_one_value_event(log, since, "writing 20")
    since = log.mark()
    a11y_value.set_value(term, 20)
    a11y_value.set_value(term, 600)
    form.wait_for("Laufzeit", "500")
    form.wait_for("Endkapital", "26000")
    expect_one_value_event(log, since, "writing 20 again, then 600")
    expect_equal(a11y_value.value(term)[0], 500.0, "value after writing 600")


def computed_states(form, _log):
    field = form.field("Endkapital")
    expect_equal(field.name, "Endkapital", "name")
    expect_equal(field.text(), "26000", "text")
    states = a11y_value.states(field)
    for state in ("enabled", "sensitive", "focusable", "editable"):
        expect(state not in states, f"Endkapital reports {state!r}: {sorted(states)!r}")


def expect_modal_dialog(window, what):
    expect(window.role in DIALOG_ROLES, f"{what} has the role {window.role_name!r}")
    states = a11y_value.states(window)
    expect("modal" in states, f"{what} does not report modal: {sorted(states)!r}")


def rate_dialog(form, _log):
    form.program.key("alt+w")
    dialog = form.wait_window("Wechselkurs")
    rate = form.field("1 DM =")
    form.wait_focus(rate, "the rate field", expected=(dialog,))
    window = rate.window()
    expect_equal(window.name, "Wechselkurs", "name of the dialog")
    expect_modal_dialog(window, "the rate dialog")
    expect_equal(rate.text(), "0,50", "the rate field")
    form.program.key("alt+s")
    form.wait_closed(dialog, expected=(dialog,))
    expect("modal" not in a11y_value.states(window) or not window.showing,
           "the closed rate dialog still reports modal")


def message_box(form, text, title, button_name):
    label = form.control(Role.LABEL, text)
    box = label.window()
    expect_equal(box.name, title, "title of the box")
    expect_modal_dialog(box, f"the box {title!r}")
    button = form.control(Role.PUSH_BUTTON, button_name, within=box)
    expect("is-default" in a11y_value.states(button),
           f"{button_name!r} is not marked default: {sorted(a11y_value.states(button))!r}")


def invalid_value_box(form, _log):
    start = form.field("Anfangskapital")
    form.program.key("shift+Tab")
    form.program.key("shift+Tab")
    form.wait_focus(start, "the start capital")
    form.program.key("ctrl+a", "BackSpace")
    seen = []
    # Clearing with simple interest shows the message twice (the outer and the nested
    # recalculation); both are checked and answered with Return.
    for _ in range(2):
        window = form.wait_window("Fehler", expected=seen)
        message_box(form, INVALID, "Fehler", "Wiederholen")
        seen.append(window)
        form.program.key("Return")
    form.wait(lambda: not set(seen) & set(form.windows()), "a message stays open", expected=seen)
    form.program.type_text("1000")
    form.wait_for("Endkapital", "26000")


def error_box(form, _log):
    # With compound interest, "-" as the rate reaches the conversion unvalidated.
    box = form.control(Role.CHECK_BOX, "inkl. Zinseszins")
    form.program.key("Tab", "Tab", "Tab")
    form.wait_focus(box, "the check box")
    form.program.key("space")
    form.wait(lambda: box.checked, "Space did not tick the check box")
    rate = form.field("Zinssatz")
    form.program.key("shift+Tab", "shift+Tab")
    form.wait_focus(rate, "the rate field")
    form.program.type_text("-")
    window = form.wait_window(TITLE)
    message_box(form, CONVERT_ERROR, TITLE, "OK")
    form.program.key("Return")
    form.wait_closed(window, expected=(window,))


CHECKS = [
    ("Laufzeit is a spin button: value 0, minimum 0, maximum 500, increment 1, text 0, arrows "
     "Aufwärts/Abwärts", spin_button),
    ("the Up key steps to 11, raises one value change and recalculates 1550", up_key),
    ("value writes 20 / 20 / 600 give 20 (end 2000), nothing, 500 (end 26000), one change each",
     value_write),
    ("Endkapital is readable but neither enabled, sensitive, focusable nor editable",
     computed_states),
    ("the rate dialog is a modal dialog while up", rate_dialog),
    ("the 'Ungültiger Wert!' message is a modal dialog with its text and default button",
     invalid_value_box),
    ("with compound interest, '-' as the rate: the error box is a modal dialog or alert with its "
     "text and default button OK", error_box),
]

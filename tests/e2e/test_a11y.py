"""What assistive technology gets from the program, read over AT-SPI only, as a screen reader
reads it; the program runs as shipped, with no test hook.

- Every field is found by its accessible name, with a text role, and its text can be read: the
  inputs "Anfangskapital", "Zinssatz", "Laufzeit" ("0,00", "0,00", "0" at start), the computed
  "Endkapital" ("0,00"), which reports itself neither enabled nor sensitive, and, with the rate
  dialog open, "1 DM =" ("0,50").
- The check box "inkl. Zinseszins", the radio groups "Berechnung von ..." and "Ausgabe in ...",
  their items "Anfangskapital"/"Endkapital" and "DM"/"Euro" as radio buttons with the selected
  one checked, and the buttons "Wechselkurs ändern ..." and "Schließen" (of the form and of the
  dialog) are found by name with their roles.
- A recomputed result is announced: typing into the start capital makes the computed field
  send object:text-changed:insert with the new result, so a screen reader can speak it.

The event log is opened before the program starts: the program asks the registry which events
are listened to when it starts, so it cannot miss the registration.

Run by run.py: run.py test_a11y.py PATH-TO-SPARBUCH
"""

from testlib import a11y
from testlib import form as savings_form
from testlib.a11y import Role
from testlib.checks import expect, expect_equal
from testlib.form import FIELD_ROLES, GROUP_ROLES

EDIT_ROLES = (Role.TEXT, Role.ENTRY)
EVENT_TIMEOUT = 15.0
TEXT_INSERTED = "object:text-changed:insert"


def run(checks, desktop, executable):
    a11y.connect(desktop.a11y_bus_address)
    with a11y.EventLog(["object:text-changed"]) as log:
        program, form = savings_form.start(checks, desktop, executable)
        if form is None:
            return
        for name, check in CHECKS:
            with checks.check(name):
                check(form, log)
        if checks.failed:
            checks.note(program.output())


def input_fields(form, _log):
    shown = {}
    for name, roles in (("Anfangskapital", EDIT_ROLES), ("Zinssatz", EDIT_ROLES),
                        ("Laufzeit", FIELD_ROLES)):
        field = form.field(name)
        expect(field.role in roles, f"{name} has the role {field.role_name!r}")
        expect(field.enabled and field.sensitive, f"{name} is not enabled and sensitive")
        shown[name] = field.text()
    expect_equal(shown, {"Anfangskapital": "0,00", "Zinssatz": "0,00", "Laufzeit": "0"},
                 "texts at start")


def computed_field(form, _log):
    field = form.field("Endkapital")
    expect(field.role in EDIT_ROLES, f"Endkapital has the role {field.role_name!r}")
    expect_equal(field.text(), "0,00", "Endkapital")
    expect(not field.enabled, "Endkapital reports itself enabled")
    expect(not field.sensitive, "Endkapital reports itself sensitive")


def check_box(form, _log):
    box = form.control((Role.CHECK_BOX,), "inkl. Zinseszins")
    expect(not box.checked, "the check box is ticked at start")


def groups(form, _log):
    for group in ("Berechnung von ...", "Ausgabe in ..."):
        found = form.control(GROUP_ROLES, group)
        expect_equal(len(found.children()), 2, f"items of the group {group!r}")


def radio_items(form, _log):
    roles, states = {}, {}
    for group, names in (("Berechnung von ...", ("Anfangskapital", "Endkapital")),
                         ("Ausgabe in ...", ("DM", "Euro"))):
        for name in names:
            item = form.item(group, name)
            roles[name] = item.role
            states[name] = item.checked
    expect_equal(roles, dict.fromkeys(states, Role.RADIO_BUTTON), "roles of the items")
    expect_equal(states, {"Anfangskapital": False, "Endkapital": True, "DM": True,
                          "Euro": False}, "selected items")


def buttons(form, _log):
    window = form.main_window()
    for name in ("Wechselkurs ändern ...", "Schließen"):
        form.control(Role.PUSH_BUTTON, name, within=window)


def rate_dialog(form, _log):
    form.program.key("alt+w")
    dialog = form.wait_window("Wechselkurs")
    rate = form.field("1 DM =")
    expect(rate.role in EDIT_ROLES, f"'1 DM =' has the role {rate.role_name!r}")
    expect_equal(rate.text(), "0,50", "the rate field")
    expect_equal(rate.window().name, "Wechselkurs", "the window of the rate field")
    form.control(Role.PUSH_BUTTON, "Schließen", within=rate.window())
    form.wait_focus(rate, "the rate field", expected=(dialog,))
    form.program.key("alt+s")
    form.wait_closed(dialog)


def announced(form, log):
    start = form.field("Anfangskapital")
    form.wait_focus(start, "the start capital")
    since = log.mark()
    form.program.type_text("7")
    form.wait_for("Anfangskapital", "7")
    # Term 0: the end capital equals the start capital.
    expect_equal(form.text("Endkapital"), "7", "Endkapital")
    event = log.wait_for(lambda e: e.type == TEXT_INSERTED and e.name == "Endkapital" and
                         e.role in EDIT_ROLES, EVENT_TIMEOUT, since)
    seen = [(e.type, e.role, e.name, e.data) for e in log.events[since:]]
    expect(event is not None, f"no {TEXT_INSERTED} from Endkapital; events: {seen!r}")
    expect_equal(event.data, "7", "the inserted text announced for Endkapital")


CHECKS = [
    ("the inputs Anfangskapital, Zinssatz and Laufzeit are found by name and read 0,00, 0,00, 0",
     input_fields),
    ("the computed field Endkapital is found, reads 0,00 and is neither enabled nor sensitive",
     computed_field),
    ("'inkl. Zinseszins' is a check box, unticked", check_box),
    ("the groups 'Berechnung von ...' and 'Ausgabe in ...' are found, two items each", groups),
    ("the four items are radio buttons, Endkapital and DM selected", radio_items),
    ("the buttons 'Wechselkurs ändern ...' and 'Schließen' are push buttons", buttons),
    ("with the rate dialog open, its field '1 DM =' reads 0,50 beside its button Schließen",
     rate_dialog),
    ("typing 7 into the start capital announces the new end capital 7 (object:text-changed)",
     announced),
]

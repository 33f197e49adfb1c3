"""Steps shared by the end-to-end scripts that work the savings form with real keys and read it
through AT-SPI.

Contract:
- `Form(program, app)`: `program` is a harness.Program whose main window has been found
  (`program.window`), `app` its AT-SPI application element. Every wait below is bounded by
  STEP_TIMEOUT and fails the running check (checks.CheckFailed) when it runs out.
- `Form.field(name)`: the edit or spin field with that accessible name, kept once found;
  `Form.text(name)` reads its text. `Form.control(roles, name)` finds any other control;
  `Form.item(group, name)` the item of a radio group, whatever role it reports;
  `Form.main_window()` the savings form's own window element (the dialogs have a "Schließen"
  too).
- `Form.windows()`: {id: title} of the program's visible windows other than the main window.
- `Form.wait(predicate, failure, expected=())` waits until `predicate()` holds and fails with
  `failure` (a text, or a function giving it) when it does not; it fails at once when a window
  shows up that is neither the main window nor one of the ids in `expected`, so an error box
  never swallows the keys meant for the form. `Form.wait_for(name, text, expected=())` waits
  for a field to show `text`; `Form.wait_focus(element, what, expected=())` for the focus.
- `Form.wait_window(title, expected=())` waits for a window titled `title` that is not in
  `expected` and returns its id; `Form.wait_closed(window, expected=())` waits until that window
  is no longer shown.
- `Form.currency_labels()`: the captions of the labels right beside the start and the end
  capital field, found by where they stand on the screen.
- `start(checks, desktop, executable, part="", log_name="program.log")`: starts the program in
  the desktop and checks that the savings form comes up and registers with AT-SPI (the check's
  name begins with `part`). Returns (program, Form), or (program, None) after a failed check,
  with the program's output noted.
- `designed(name, table=LAYOUT_TABLE)`: a window figure of a form's design table (kFormPos,
  kFormSize, kClientSize) as a tuple of ints, read as text from the one table the form is built
  from: LAYOUT_TABLE, the savings form's (src/design/savings_layout.h), or
  RATE_DIALOG_TABLE, the rate dialog's (src/design/rate_layout.h). A figure not on
  one line as `constexpr QSize kClientSize{506, 276};`, given twice or missing fails with
  CheckFailed.
- `enter_savings(form)`: the common start. With the start capital focused as after start-up,
  types 1000, Tab, 5, Tab and Up ten times, waiting for each field, and checks the end capital
  1500 (by hand: 1000 * (1 + 0.05 * 10)). Leaves the focus in the term field.
- `open_rate_dialog(form)`: Alt+W and the wait for the rate dialog "Wechselkurs"; returns its
  id.
- `clear_start_capital(form)`: from the term field, Shift+Tab twice (waiting for the focus in
  the rate field, then in the start capital) and Ctrl+A, Backspace, which empties the start
  capital. What the program shows then is the caller's to wait for.
"""

import os
import re

from testlib.a11y import Role, roles_of
from testlib.checks import CheckFailed, expect, expect_equal
from testlib.waits import wait_until

TITLE = "Sparbuch"
RATE_DIALOG = "Wechselkurs"
STEP_TIMEOUT = 15.0
# The sources of the checkout this library belongs to: tests/support/python/testlib/../../../../src.
_SOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), *[os.pardir] * 4, "src")
LAYOUT_TABLE = os.path.join(_SOURCES, "design", "savings_layout.h")
RATE_DIALOG_TABLE = os.path.join(_SOURCES, "design", "rate_layout.h")
# A window figure of a design table, `constexpr QPoint kFormPos{450, 109};`, and what begins one:
# a line that begins so but is not of that form would be misread, so it fails instead.
_FIGURE = re.compile(r"\s*constexpr Q(?:Point|Size) (k\w+)\{(\d+, \d+)\};\s*$")
_FIGURE_START = re.compile(r"\s*constexpr Q")
# The term field may be a spin button or an edit; the amounts are edits.
FIELD_ROLES = (Role.TEXT, Role.ENTRY, Role.SPIN_BUTTON)
# Qt reports a titled group box as a panel; AT-SPI also knows a grouping role.
GROUP_ROLES = (Role.PANEL, Role.GROUPING)


class Form:
    def __init__(self, program, app):
        self.program = program
        self.app = app
        self._fields = {}

    # --- finding controls ----------------------------------------------------------------------

    def field(self, name):
        if name not in self._fields:
            self._fields[name] = self.control(FIELD_ROLES, name)
        return self._fields[name]

    def text(self, name):
        return self.field(name).text()

    def control(self, roles, name, within=None):
        found = (within or self.app).find(roles, name, timeout=STEP_TIMEOUT)
        wanted = " or ".join(role.value_nick for role in roles_of(roles))
        expect(found is not None, f"no {wanted} named {name!r}")
        return found

    def main_window(self):
        return self.field("Anfangskapital").window()

    def item(self, group, name):
        box = self.control(GROUP_ROLES, group)
        for child in box.children():
            if child.name == name:
                return child
        raise CheckFailed(f"the group {group!r} has no item {name!r}: "
                                 f"{[child.name for child in box.children()]!r}")

    def currency_labels(self):
        """{field name: caption} of the label standing right beside each capital field."""
        captions = {}
        for name in ("Anfangskapital", "Endkapital"):
            field = self.field(name)
            x, y, width, height = field.extents()
            beside = []
            for label in field.window().find_all(Role.LABEL):
                lx, ly, lwidth, lheight = label.extents()
                if lx >= x + width and y <= ly + lheight // 2 < y + height:
                    beside.append((lx, label.name))
            expect(beside, f"no label right of the field {name!r}")
            captions[name] = min(beside)[1]
        return captions

    # --- windows and waiting -------------------------------------------------------------------

    def windows(self):
        return {window: title for window, title in self.program.visible_windows().items()
                if window != self.program.window}

    def _strays(self, expected):
        return sorted(title for window, title in self.windows().items()
                      if window not in expected)

    def wait(self, predicate, failure, expected=()):
        held = wait_until(lambda: predicate() or self._strays(expected), STEP_TIMEOUT)
        strays = self._strays(expected)
        expect(not strays, f"unexpected window(s) on screen: {strays!r}")
        if not held:
            raise CheckFailed(failure() if callable(failure) else failure)

    def wait_for(self, name, text, expected=()):
        self.wait(lambda: self.text(name) == text,
                  lambda: f"{name} shows {self.text(name)!r}, expected {text!r}", expected)

    def wait_focus(self, element, what, expected=()):
        self.wait(lambda: element.focused, f"{what} does not get the focus", expected)

    def wait_window(self, title, expected=()):
        def found():
            return [window for window, shown in self.windows().items()
                    if shown == title and window not in expected]

        windows = wait_until(found, STEP_TIMEOUT)
        expect(windows, f"no window titled {title!r} appears; shown: "
                        f"{sorted(self.windows().values())!r}")
        expect_equal(len(windows), 1, f"number of new windows titled {title!r}")
        return windows[0]

    def wait_closed(self, window, expected=()):
        self.wait(lambda: window not in self.windows(),
                  f"the window {window:#x} is still shown", expected)


def start(checks, desktop, executable, part="", log_name="program.log"):
    program = desktop.start([executable], log_name=log_name)
    form = None
    with checks.check(f"{part}the savings form comes up and registers with AT-SPI"):
        program.wait_for_window(TITLE)
        form = Form(program, program.accessible())
    if form is None:
        checks.note(program.output())
    return program, form


def open_rate_dialog(form):
    form.program.key("alt+w")
    return form.wait_window(RATE_DIALOG)


def clear_start_capital(form):
    form.program.key("shift+Tab")
    form.wait_focus(form.field("Zinssatz"), "the rate field")
    form.program.key("shift+Tab")
    form.wait_focus(form.field("Anfangskapital"), "the start capital")
    form.program.key("ctrl+a", "BackSpace")


def designed(name, table=LAYOUT_TABLE):
    figures = {}
    with open(table, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            if not _FIGURE_START.match(line):
                continue
            found = _FIGURE.match(line)
            if not found:
                raise CheckFailed(f"{table}:{number}: a figure not on one line as "
                                         f"the reader expects: {line.strip()!r}")
            if found.group(1) in figures:
                raise CheckFailed(f"{table}:{number}: {found.group(1)!r} is given twice")
            figures[found.group(1)] = tuple(int(n) for n in found.group(2).split(", "))
    if name not in figures:
        raise CheckFailed(f"no figure {name!r} in {table}; it has {sorted(figures)!r}")
    return figures[name]


def enter_savings(form):
    form.wait_focus(form.field("Anfangskapital"), "the start capital")
    form.program.type_text("1000")
    form.wait_for("Anfangskapital", "1000")
    form.program.key("Tab")
    form.wait_focus(form.field("Zinssatz"), "the rate")
    form.program.type_text("5")
    form.wait_for("Zinssatz", "5")
    form.program.key("Tab")
    form.wait_focus(form.field("Laufzeit"), "the term")
    form.program.key(*["Up"] * 10)
    form.wait_for("Laufzeit", "10")
    expect_equal(form.text("Endkapital"), "1500", "Endkapital")


def tick_compound(form):
    """From the term field: Tab to "inkl. Zinseszins", Space ticks it (1000, 5 %, 10 years)."""
    box = form.control(Role.CHECK_BOX, "inkl. Zinseszins")
    form.program.key("Tab")
    form.wait_focus(box, "the check box")
    form.program.key("space")
    form.wait(lambda: box.checked, "Space did not tick the check box")
    form.wait_for("Endkapital", "1628,89")


def type_into_rate_from_compound(form, text):
    """From "inkl. Zinseszins": Shift+Tab twice to the rate field, then the text typed."""
    form.program.key("shift+Tab")
    form.wait_focus(form.field("Laufzeit"), "the term field")
    form.program.key("shift+Tab")
    form.wait_focus(form.field("Zinssatz"), "the rate field")
    form.program.type_text(text)

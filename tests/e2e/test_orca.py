"""What a real screen reader presents: Debian's Orca runs on the test's own Xvfb, session bus and
AT-SPI bus, its speech written as text (orca_text_speech.py), while real keys work the program
as shipped (no test hook). Orca speaks English role names; the program's texts are its own.

- Tabbing through the savings form, Orca presents each input with its name, its role and its
  value: "Anfangskapital" and "Zinssatz" as text fields with "0,00" ("Zinssatz text." "0,00
  selected."), "Laufzeit" as a spin button with "0", then the check box "inkl. Zinseszins".
  What Orca says is read as a set of facts, not as one sentence: releases differ in the order
  (Orca 43 says "Laufzeit 0 spin button.", Orca 48 "Laufzeit spin button 0.") and in how they
  split it into utterances.
- The Up key on the term field gets its new value "1" presented.
- Typing the start capital 1000 (rate 0, so the end capital follows it) reaches Orca as a text
  change of "Endkapital" with "1000".
- Clearing the start capital brings the "Fehler" dialog, presented with "Ungültiger Wert!";
  with compound interest, "-" as the rate brings the error box, presented with its text.

Run by run.py: run.py test_orca.py PATH-TO-SPARBUCH
"""

import re

from testlib import form as savings_form
from testlib import screen_reader
from testlib.a11y import Role
from testlib.checks import expect
from testlib.form import TITLE
from testlib.steps import run_steps
from testlib.waits import wait_until

SPEECH_TIMEOUT = 20.0
INVALID = "Ungültiger Wert!"
CONVERT_ERROR = "'-' ist kein gültiger Gleitkommawert."


def run(checks, desktop, executable):
    reader = screen_reader.ScreenReader(desktop)
    with checks.check("Orca starts on the private desktop and says 'Screen reader on.'"):
        reader.start()
    if checks.failed:
        return
    program, form = savings_form.start(checks, desktop, executable)
    if form is not None:
        run_steps(checks, STEPS, Context(form, reader))
    if checks.failed:
        checks.note("Orca said:\n" + "\n".join(reader.lines()[-30:]))
        checks.note("Orca's debug output ends:\n" + reader.debug_tail())
        if form is not None:  # start() has noted the output of a program that did not come up
            checks.note(program.output())
        program.process.kill()


class Context:
    def __init__(self, form, reader):
        self.form = form
        self.reader = reader


def said(ctx, since, *facts, what):
    """Waits until what Orca said from utterance `since` on holds every one of `facts`, each as
    words of its own (not inside a longer word), in whatever order and however split into
    utterances; returns the text."""
    patterns = [re.compile(r"(?<!\w)" + re.escape(fact) + r"(?!\w)") for fact in facts]

    def presented():
        text = " ".join(ctx.reader.lines()[since:])
        return text if all(pattern.search(text) for pattern in patterns) else None

    found = wait_until(presented, SPEECH_TIMEOUT, interval=0.1)
    heard = ctx.reader.lines()[since:]
    expect(found, f"Orca did not present {what} (expected {facts!r}); said: {heard!r}")
    return found


def start_field(ctx):
    form = ctx.form
    form.wait_focus(form.field("Anfangskapital"), "the start capital")
    said(ctx, 0, "Anfangskapital", "0,00", what="the focused start capital")


def tab_through(ctx):
    form = ctx.form
    # Name, role and value of each field.
    for name, parts in (("Zinssatz", ("Zinssatz", "text", "0,00")),
                        ("Laufzeit", ("Laufzeit", "spin button", "0"))):
        since = ctx.reader.mark()
        form.program.key("Tab")
        form.wait_focus(form.field(name), name)
        said(ctx, since, *parts, what=f"the field {name!r}")
    since = ctx.reader.mark()
    form.program.key("Tab")
    form.wait_focus(form.control(Role.CHECK_BOX, "inkl. Zinseszins"), "the check box")
    said(ctx, since, "inkl. Zinseszins", "check box", what="the check box")
    form.program.key("shift+Tab")
    form.wait_focus(form.field("Laufzeit"), "the term")


def step_up(ctx):
    form = ctx.form
    since = screen_reader.wait_quiet(ctx.reader)
    form.program.key("Up")
    form.wait_for("Laufzeit", "1")
    said(ctx, since, "1", what="the new term 1")
    heard = ctx.reader.lines()[since:]
    expect(any(line.strip() == "1" or line.endswith(" 1") for line in heard),
           f"the new value 1 is not what Orca said: {heard!r}")


def end_capital(ctx):
    form = ctx.form
    form.program.key("shift+Tab", "shift+Tab")
    form.wait_focus(form.field("Anfangskapital"), "the start capital")
    marker = ctx.reader.debug_mark()
    form.program.type_text("1000")
    form.wait_for("Anfangskapital", "1000")
    # Rate 0: the end capital equals the start capital.
    form.wait_for("Endkapital", "1000")
    reached = wait_until(
        lambda: ctx.reader.heard_event("object:text-changed:insert", "Endkapital", "1000",
                                       marker),
        SPEECH_TIMEOUT)
    expect(reached, "no object:text-changed:insert of '1000' into Endkapital reached Orca")


def invalid_value(ctx):
    form = ctx.form
    since = screen_reader.wait_quiet(ctx.reader)
    form.program.key("ctrl+a", "BackSpace")
    seen = []
    for _ in range(2):  # the outer and the nested recalculation each show the message
        window = form.wait_window("Fehler", expected=seen)
        said(ctx, since, INVALID, what="the message 'Ungültiger Wert!'")
        seen.append(window)
        since = ctx.reader.mark()
        form.program.key("Return")
    form.wait(lambda: not set(seen) & set(form.windows()), "a message stays open", expected=seen)
    form.program.type_text("1000")
    form.wait_for("Endkapital", "1000")


def error_box(ctx):
    form = ctx.form
    box = form.control(Role.CHECK_BOX, "inkl. Zinseszins")
    form.program.key("Tab", "Tab", "Tab")
    form.wait_focus(box, "the check box")
    form.program.key("space")
    form.wait(lambda: box.checked, "Space did not tick the check box")
    since = ctx.reader.mark()
    form.program.key("shift+Tab", "shift+Tab")
    form.wait_focus(form.field("Zinssatz"), "the rate field")
    # Orca works through its events in order and may lag behind the program: once it has
    # presented the rate field it has caught up, and the box is met as a new window.
    said(ctx, since, "Zinssatz", what="the rate field")
    since = screen_reader.wait_quiet(ctx.reader)
    form.program.type_text("-")
    window = form.wait_window(TITLE)
    said(ctx, since, CONVERT_ERROR, what="the error box")
    form.program.key("Return")
    form.wait_closed(window, expected=(window,))


STEPS = [
    ("at start Orca presents the focused start capital with its text 0,00", start_field),
    ("Tab: Orca presents Zinssatz (text, 0,00), Laufzeit (spin button, 0), the check box",
     tab_through),
    ("Up on Laufzeit: Orca presents the new value 1", step_up),
    ("typing 1000 into the start capital reaches Orca as a text change of Endkapital",
     end_capital),
    ("clearing the start capital: Orca presents 'Ungültiger Wert!' (twice)", invalid_value),
    ("'-' as the rate with compound interest: Orca presents the error box text", error_box),
]

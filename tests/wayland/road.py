"""What a window system decides about the program, checked on a real compositor with keys from
a virtual keyboard and the state read through AT-SPI and from the compositor (compositor.py):

1. Start-up: the savings form comes up as the program's one toplevel, without a parent (the
   one entry a taskbar shows), with its icon where a taskbar looks for it (the app id of the
   desktop entry natively, a 32 x 32 _NET_WM_ICON through XWayland), and registers with AT-SPI.
2. Typing and recalculation: start capital 1000, rate 5, term 10 give the end capital 1500
   (testlib.form's enter_savings).
3. The rate dialog: Alt+W opens "Wechselkurs" with the main window as its parent, so the
   toplevels without a parent are still the savings form alone. Where the program draws its
   own title bars (weston natively), the dialog and every box below are wide enough for their
   captions to stand whole (the width the client gave the compositor against the caption's
   width measured by Pango).
4. Modality: the compositor is asked to activate the savings form (sway's focus command, as a
   click on it; weston's window switcher, Super+Tab), and the rate dialog is the active window
   again, the savings form not active; "2" typed next lands in the dialog's field.
5. Focus after the dialog: Alt+S closes it, and an Up typed the moment it is gone reaches the
   term field (11 years, end capital 1550); the program has asked the compositor to activate
   the savings form (xdg_activation_v1.activate natively, _NET_ACTIVE_WINDOW through XWayland)
   wherever the compositor takes such requests (all but weston natively).
6. A box and the focus after it: clearing the start capital shows "Fehler" twice, each with
   the savings form as its parent; once the second is answered and gone, "1000" typed at once
   is all there (end capital 1550 again), and the program has asked for the savings form's
   activation again.
7. Alt+S ends the program with exit code 0 and nothing on standard error.

Where the compositor itself hands the focus back late (weston's XWayland, see
compositor.Session.hands_focus_back_late), steps 5 and 6 wait for the savings form's activation
before they type; where it gives it to no window (weston 16 natively,
compositor.Session.leaves_focus_nowhere), they pick the savings form with weston's window
switcher first, as a user would.

SPARBUCH_E2E_SHOTS=DIR leaves a screenshot in DIR while the rate dialog and while each box is
open (NAME-dialog.png, NAME-box.png for the compositor and way in), to look at the title bars.

The figures are worked by hand: 1000 * (1 + 0.05 * 10) = 1500, 1000 * (1 + 0.05 * 11) = 1550.
"""

import os

import gi

from testlib.a11y import Atspi, Role
from testlib.checks import expect, expect_equal
from testlib.form import Form, TITLE, clear_start_capital, enter_savings, open_rate_dialog
from testlib.steps import run_steps

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
from gi.repository import Pango, PangoCairo  # noqa: E402

DESKTOP_ENTRY = "de.sparbuch.Sparbuch"  # data/de.sparbuch.Sparbuch.desktop
# Qt's own title bar on Wayland ("bradient", Qt 6.4 and 6.8 off GNOME) centres the caption, drawn at 14 pixels in the application
# font, across the whole width and clips it between the window icon (35 pixels from the left
# edge) and the three buttons (77 pixels from the right edge).
CAPTION_PIXELS = 14
CAPTION_SIDE = 77
RATE_FIELD = "1 DM ="
INVALID_VALUE = "Fehler"
EXIT_TIMEOUT = 10.0


class Context:
    def __init__(self, session, executable):
        self.session = session
        self.executable = executable
        self.program = None
        self.form = None
        self.dialog = None
        self.seen = []


def active(element):
    """Whether the program shows the window of `element` as the active one."""
    return element._has(Atspi.StateType.ACTIVE)


def roots(session):
    return sorted(toplevel.title for toplevel in session.toplevels() if toplevel.parent is None)


def caption_width(title):
    """The width of a caption at 14 pixels in the desktop's sans-serif font (Qt's application
    font here), measured by Pango."""
    layout = PangoCairo.FontMap.get_default().create_context()
    text = Pango.Layout.new(layout)
    font = Pango.FontDescription.from_string("Sans")
    font.set_absolute_size(CAPTION_PIXELS * Pango.SCALE)
    text.set_font_description(font)
    text.set_text(title, -1)
    return text.get_pixel_size()[0]


def captions_whole(ctx):
    """Where the program draws its own title bars, every toplevel is wide enough for its
    caption to stand whole between the icon and the buttons."""
    if not ctx.session.qt_draws_title_bars:
        return

    def cut():
        return [(t.title, t.width, caption_width(t.title) + 2 * CAPTION_SIDE)
                for t in ctx.session.toplevels()
                if t.width is None or t.width < caption_width(t.title) + 2 * CAPTION_SIDE]

    # The program widens a window once it is shown: waited for, not taken at first sight.
    ctx.form.wait(lambda: not cut(), lambda: f"captions cut (title, width, width needed): "
                  f"{cut()!r}", ctx.seen)


def screenshot(ctx, what):
    folder = os.environ.get("SPARBUCH_E2E_SHOTS")
    if folder:
        way = "xwayland" if ctx.session.xwayland else "native"
        ctx.session.screenshot(os.path.join(folder, f"{ctx.session.kind}-{way}-{what}.png"))


def start_up(ctx):
    ctx.program = ctx.session.start([ctx.executable])
    ctx.program.wait_for_window(TITLE)
    ctx.form = Form(ctx.program, ctx.program.accessible())
    expect_equal([(t.title, t.parent) for t in ctx.session.toplevels()], [(TITLE, None)],
                 "toplevels (title, parent)")
    # A taskbar shows the icon of the desktop entry named by the app id natively, the window's
    # own image through XWayland.
    expect_equal(ctx.session.taskbar_icon(ctx.program.window),
                 "32x32" if ctx.session.xwayland else DESKTOP_ENTRY, "the taskbar's icon source")


def recalculation(ctx):
    enter_savings(ctx.form)


def rate_dialog(ctx):
    form = ctx.form
    ctx.dialog = open_rate_dialog(form)
    ctx.seen.append(ctx.dialog)
    parents = {t.key: t.parent for t in ctx.session.toplevels()}
    expect_equal(parents.get(ctx.dialog), ctx.program.window, "parent of the rate dialog")
    expect_equal(roots(ctx.session), [TITLE], "toplevels without a parent")
    form.wait_focus(form.field(RATE_FIELD), "the dialog's rate field", expected=ctx.seen)
    captions_whole(ctx)
    screenshot(ctx, "dialog")


def modality(ctx):
    form = ctx.form
    main = form.main_window()
    dialog = form.field(RATE_FIELD).window()
    ctx.session.focus_toplevel(TITLE)

    def dialog_active():
        focus = {t.key: t.focused for t in ctx.session.toplevels()}
        return active(dialog) and not active(main) and \
            focus.get(ctx.dialog) is not False and not focus.get(ctx.program.window)

    form.wait(dialog_active, lambda: "the savings form took the activation from the dialog: "
              f"main active {active(main)}, dialog active {active(dialog)}, compositor's focus "
              f"{[(t.title, t.focused) for t in ctx.session.toplevels()]!r}", ctx.seen)
    form.program.type_text("2")
    form.wait_for(RATE_FIELD, "2", ctx.seen)


def typed_at_once(ctx):
    """Waits, where the compositor hands the focus back late, until it has given the savings
    form the focus (weston's X window manager names it in _NET_ACTIVE_WINDOW). Where it gives
    the focus to no window at all, the savings form is picked with the compositor's window
    switcher, as a user would, and the program shows it as the active window before the keys
    come: they then check that the focus widget the program gave back is the one it had."""
    if ctx.session.leaves_focus_nowhere:
        main = ctx.form.main_window()
        ctx.session.focus_toplevel(TITLE)
        ctx.form.wait(lambda: active(main), "the window switcher did not give the savings form "
                      "the activation", ctx.seen)
    if ctx.session.hands_focus_back_late:
        form = ctx.form
        def focused():
            return {t.key: t.focused for t in ctx.session.toplevels()}.get(ctx.program.window)

        form.wait(focused, "the compositor does not give the savings form the focus again")


def activation_asked(ctx, mark):
    """The program asks for the activation of the savings form it returns to, where the
    compositor takes such requests."""
    if ctx.session.offers_activation:
        ctx.form.wait(lambda: ctx.session.activation_requested(mark, ctx.program.window),
                      "the program did not ask for the savings form's activation")


def typed_once_closed(ctx, window, mark, type_in, field, text):
    """Once `window` is gone, `type_in(program)` at once (where the compositor hands the focus
    back late, once it has) reaches the savings form: `field` shows `text` and the end capital
    is 1550; the program has asked for the savings form's activation since `mark`."""
    form = ctx.form
    form.wait_closed(window, ctx.seen)
    typed_at_once(ctx)
    type_in(form.program)
    form.wait_for(field, text)
    form.wait_for("Endkapital", "1550")
    activation_asked(ctx, mark)


def focus_after_dialog(ctx):
    mark = ctx.session.watch_activation()
    ctx.form.program.key("alt+s")
    typed_once_closed(ctx, ctx.dialog, mark, lambda program: program.key("Up"), "Laufzeit", "11")


def box_and_focus(ctx):
    form = ctx.form
    clear_start_capital(form)
    # The recalculation shows the message twice; the first is gone before the second shows.
    first = None
    mark = None
    for _ in range(2):
        box = form.wait_window(INVALID_VALUE, ctx.seen)
        ctx.seen.append(box)
        expect(first not in form.windows(), "the first box is still shown")
        form.wait_focus(form.control(Role.PUSH_BUTTON, "Wiederholen"), "the box's button",
                        ctx.seen)
        captions_whole(ctx)
        parents = {t.key: t.parent for t in ctx.session.toplevels()}
        expect_equal(parents.get(box), ctx.program.window, "parent of the box")
        expect_equal(roots(ctx.session), [TITLE], "toplevels without a parent")
        screenshot(ctx, "box")
        mark = ctx.session.watch_activation()
        form.program.key("Return")
        first = box
    typed_once_closed(ctx, box, mark, lambda program: program.type_text("1000"),
                      "Anfangskapital", "1000")


def closing(ctx):
    ctx.form.program.key("alt+s")
    expect_equal(ctx.program.wait_exit(EXIT_TIMEOUT), 0, "exit code")
    expect_equal(ctx.program.output(), "", "standard error and output")


STEPS = [
    ("the savings form comes up as the one toplevel without a parent, with its icon", start_up),
    ("start capital 1000, rate 5, term 10 give the end capital 1500", recalculation),
    ("Alt+W opens the rate dialog with the savings form as its parent", rate_dialog),
    ("the savings form takes no activation while the dialog is open", modality),
    ("Alt+S closes the dialog; an Up typed at once reaches the term", focus_after_dialog),
    ("after the box 'Fehler' twice, 1000 typed at once is all there", box_and_focus),
    ("Alt+S ends the program with exit code 0, nothing on standard error", closing),
]


def run(checks, session, executable):
    ctx = Context(session, executable)
    way = f"{session.kind} {'XWayland' if session.xwayland else 'native'}: "
    run_steps(checks, [(way + name, step) for name, step in STEPS], ctx)
    if checks.failed and ctx.program is not None:
        checks.note(ctx.program.output())
        if ctx.program.process.poll() is None:
            ctx.program.process.kill()
            ctx.program.wait_exit(EXIT_TIMEOUT)

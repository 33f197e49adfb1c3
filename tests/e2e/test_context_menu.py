"""The edit menus on a German desktop, as a user meets them: the right mouse button and the Menu
key each open the context menu of "Anfangskapital" and of "Laufzeit", and every entry, read
through AT-SPI, is German, its shortcut named the German way ("Strg+X"). Esc closes the menu
again and the field keeps the focus.

The expected entries are Qt's own texts for its edit menus in German (the qtbase translations
Debian ships in qt6-translations-l10n): the full edit menu in the amount field, only the two
entries that change nothing in the term field. A program that loads no translation shows
"Undo", "Cut", "Ctrl+X", ... and fails every menu check.

Without Qt's translation file the program runs as before, with Qt's English texts: a copy of the
program whose qt.conf points Qt's translations to a folder that does not exist starts without
any box and shows the English menu.

Qt leaves popup menus out of the application's accessible tree; a menu is found, as a screen
reader finds it, by the event that announces it showing. The listener is registered before the
program starts, so the program knows of it from the beginning (see a11y.py).

Run by run.py: run.py test_context_menu.py PATH-TO-SPARBUCH
"""

import os
import shutil
import sysconfig
import tempfile

from testlib import a11y
from testlib import form as savings_form
from testlib.checks import expect, expect_equal
from testlib.waits import wait_until

from gi.repository import Atspi, GLib  # noqa: E402  (a11y has chosen the Atspi version)

# (field, [(entry, shortcut or "")]) in the order the menu shows them, separators left out.
EXPECTED = [
    ("Anfangskapital", [
        ("Rückgängig", "Strg+Z"),
        ("Wiederherstellen", "Strg+Umschalt+Z"),
        ("Ausschneiden", "Strg+X"),
        ("Kopieren", "Strg+C"),
        ("Einfügen", "Strg+V"),
        ("Löschen", ""),
        ("Alles auswählen", "Strg+A"),
    ]),
    ("Laufzeit", [
        ("Kopieren", "Strg+C"),
        ("Alles auswählen", "Strg+A"),
    ]),
]

# What the same menus show without the German translations.
ENGLISH = ("Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All", "Ctrl", "Shift")
UNTRANSLATED = ("Anfangskapital", [
    ("Undo", "Ctrl+Z"),
    ("Redo", "Ctrl+Shift+Z"),
    ("Cut", "Ctrl+X"),
    ("Copy", "Ctrl+C"),
    ("Paste", "Ctrl+V"),
    ("Delete", ""),
    ("Select All", "Ctrl+A"),
])


class MenuWatch:
    """Records every popup menu that announces itself showing (its accessible object)."""

    def __init__(self):
        self.menus = []
        self._listener = Atspi.EventListener.new(self._record)
        self._listener.register("object:state-changed:showing")

    def _record(self, event):
        try:
            if event.detail1 == 1 and event.source.get_role() == Atspi.Role.POPUP_MENU:
                self.menus.append(event.source)
        except (GLib.Error, AttributeError):  # a source already gone
            pass

    def opened_since(self, count):
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass
        return self.menus[count:]


def run(checks, desktop, executable):
    a11y.connect(desktop.a11y_bus_address)
    watch = MenuWatch()
    program, form = savings_form.start(checks, desktop, executable)
    if form is None:
        return
    for field, entries in EXPECTED:
        for how, opener in (("the right mouse button", right_button), ("the Menu key", menu_key)):
            with checks.check(f"{field}: {how} opens a German edit menu"):
                check_menu(form, watch, field, opener, entries)
            if checks.failed:
                checks.note(program.output())
                return
    program.close()
    with checks.check("the program ends on its close request"):
        expect(program.wait_exit(savings_form.STEP_TIMEOUT) == 0, "no exit code 0")
    without_translations(checks, desktop, executable, watch)


def without_translations(checks, desktop, executable, watch):
    with tempfile.TemporaryDirectory(prefix="sparbuch-untranslated-") as folder:
        copy = os.path.join(folder, os.path.basename(executable))
        shutil.copy2(executable, copy)
        # A qt.conf beside the program replaces Qt's paths: the plugins stay where they are.
        plugins = f"/usr/lib/{sysconfig.get_config_var('MULTIARCH')}/qt6/plugins"
        with open(os.path.join(folder, "qt.conf"), "w", encoding="utf-8") as conf:
            conf.write(f"[Paths]\nPrefix=/usr\nPlugins={plugins}\n"
                       f"Translations={folder}/no-translations\n")
        program, form = savings_form.start(checks, desktop, copy, "without translations: ",
                                           "untranslated.log")
        if form is None:
            return
        field, entries = UNTRANSLATED
        with checks.check("without translations: the menu shows Qt's English texts"):
            check_menu(form, watch, field, right_button, entries, english_expected=True)
        if checks.failed:
            checks.note(program.output())


def click(form, field, button):
    x, y, width, height = form.field(field).extents()
    form.program.desktop.xtool("xdotool", "mousemove", "--sync", str(x + width // 2),
                               str(y + height // 2), "click", str(button))


def right_button(form, field):
    click(form, field, 3)


def menu_key(form, field):
    if not form.field(field).focused:
        click(form, field, 1)  # the left button only gives the field the focus
        form.wait_focus(form.field(field), field)
    form.program.key("Menu")


def entries_of(menu):
    """[(entry, shortcut)] of the menu's items, separators left out. Qt names an item by its
    text without the mnemonic's "&"; a shortcut follows the entry after a tab."""
    shown = []
    for index in range(menu.get_child_count()):
        item = menu.get_child_at_index(index)
        if item.get_role() == Atspi.Role.SEPARATOR:
            continue
        entry, _, shortcut = item.get_name().partition("\t")
        shown.append((entry, shortcut))
    return shown


def check_menu(form, watch, field, opener, expected, english_expected=False):
    main = form.program.window
    expect(set(form.program.visible_windows()) == {main},
           "another window is open before the field's menu is asked for")
    before = len(watch.menus)
    opener(form, field)
    opened = wait_until(lambda: watch.opened_since(before), savings_form.STEP_TIMEOUT)
    expect(opened, f"no menu opens over {field}")
    expect_equal(len(opened), 1, "menus opened")
    try:
        shown = entries_of(opened[0])
        english = [word for word in ENGLISH
                   if any(word in text for entry in shown for text in entry)]
        expect(english_expected or not english,
               f"English words in the menu: {english!r}; shown {shown!r}")
        expect_equal(shown, expected, f"the entries of the menu of {field}")
    finally:
        form.program.key("Escape")
        closed = wait_until(lambda: set(form.program.visible_windows()) == {main},
                                    savings_form.STEP_TIMEOUT)
    expect(closed, f"Esc does not close the menu of {field}")
    form.wait_focus(form.field(field), field)

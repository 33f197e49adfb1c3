"""One taskbar entry, decided as an EWMH taskbar decides: on the private desktop with Debian's
openbox, which keeps _NET_CLIENT_LIST, a taskbar lists every managed client that has no
WM_TRANSIENT_FOR, is not _NET_WM_STATE_SKIP_TASKBAR and whose window type (the first one of
_NET_WM_WINDOW_TYPE that is known; none counts as normal) is normal or dialog. Exactly one such
client may exist at every step: the savings form, titled "Sparbuch" and carrying the icon; every
other window of the program (the rate dialog, the invalid-value dialog, the error box) is
transient for the savings form's own window.

The steps: the savings form alone; the rate dialog opened with Alt+W; in it, Backspace over the
selected "0,50" empties the rate and shows "Ungültiger Wert!" ("Fehler") above the dialog; Return
answers it; typing 1 and 39 zeros makes the rate 1E39, beyond single precision, and the error box
("Sparbuch", "Gleitkommaüberlauf.") shows above the dialog; Return answers it, Alt+F4 (the window
manager's) closes the dialog, and the window manager's close request to the savings form ends the
program with exit code 0.

Under the window manager the forms keep their designed places: the frame of the savings form and
of the rate dialog stands at its designed corner with the client area of its designed size, and a
box stands with its client area in the middle of the screen, as without a window manager.

Run by run.py: run.py test_taskbar.py PATH-TO-SPARBUCH
"""

from testlib.checks import CheckFailed, expect, expect_equal
from testlib.form import RATE_DIALOG_TABLE, STEP_TIMEOUT, TITLE, designed
from testlib.waits import wait_until

DESKTOP = {"accessibility": False, "screen": "1280x1024x24"}
SCREEN = (1280, 1024)
EXIT_TIMEOUT = 10.0
RATE_DIALOG = "Wechselkurs"
INVALID_VALUE = "Fehler"

# The window types of the EWMH specification; a taskbar lists the normal and dialog ones.
KNOWN_TYPES = {"_NET_WM_WINDOW_TYPE_" + name for name in (
    "DESKTOP", "DOCK", "TOOLBAR", "MENU", "UTILITY", "SPLASH", "DIALOG", "DROPDOWN_MENU",
    "POPUP_MENU", "TOOLTIP", "NOTIFICATION", "COMBO", "DND", "NORMAL")}
LISTED_TYPES = {"_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG"}


def listed(connection, window):
    if connection.transient_for(window) is not None:
        return False
    if "_NET_WM_STATE_SKIP_TASKBAR" in (connection.atom_names(window, "_NET_WM_STATE") or []):
        return False
    types = [kind for kind in connection.atom_names(window, "_NET_WM_WINDOW_TYPE") or []
             if kind in KNOWN_TYPES]
    return not types or types[0] in LISTED_TYPES


def managed(desktop, window):
    """True once the window manager lists the window and has framed it."""
    with desktop.connect() as connection:
        return window in connection.client_list() and \
            connection.property(window, "_NET_FRAME_EXTENTS") is not None


def frame_corner(desktop, window):
    """The top-left corner of the window manager's frame around a client window."""
    with desktop.connect() as connection:
        left, _right, top, _bottom = connection.property(window, "_NET_FRAME_EXTENTS")
    x, y, _width, _height = client_rectangle(desktop, window)
    return x - left, y - top


def client_rectangle(desktop, window):
    """(x, y, width, height) of a client window on the screen, as xwininfo reports it."""
    fields = {}
    for line in desktop.xtool("xwininfo", "-id", str(window)).splitlines():
        key, _, value = line.strip().partition(":")
        fields[key] = value.strip()
    return tuple(int(fields[key]) for key in ("Absolute upper-left X", "Absolute upper-left Y",
                                              "Width", "Height"))


def expect_one_entry(desktop, main, step):
    """Exactly one listed client, the savings form; every other client of the program transient
    for it."""
    with desktop.connect() as connection:
        clients = connection.client_list()
        entries = [window for window in clients if listed(connection, window)]
        names = {window: connection.net_name(window) for window in clients}
        expect_equal([names[window] for window in entries], [TITLE],
                     f"{step}: the taskbar's entries (clients: {names!r})")
        expect_equal(entries, [main], f"{step}: the window listed")
        icon = connection.property(main, "_NET_WM_ICON") or []
        expect(len(icon) > 2 and icon[0] * icon[1] + 2 <= len(icon),
               f"{step}: the savings form carries no icon (_NET_WM_ICON {icon[:2]!r})")
        for window in clients:
            if window != main:
                expect_equal(connection.transient_for(window), main,
                             f"{step}: WM_TRANSIENT_FOR of {names[window]!r}")


def wait_window(program, title, known):
    """The one new visible window titled `title`, once the window manager manages it."""
    def found():
        windows = [window for window, shown in program.visible_windows().items()
                   if shown == title and window not in known]
        return windows if windows and all(managed(program.desktop, w) for w in windows) \
            else None

    windows = wait_until(found, STEP_TIMEOUT)
    if not windows:
        raise CheckFailed(f"no window titled {title!r} is shown and managed; shown: "
                          f"{sorted(program.visible_windows().values())!r}")
    expect_equal(len(windows), 1, f"windows titled {title!r}")
    return windows[0]


def wait_gone(program, window):
    gone = wait_until(lambda: window not in program.visible_windows(), STEP_TIMEOUT)
    expect(gone, f"the window {window:#x} is still shown")


def run(checks, desktop, executable):
    with checks.check("openbox manages the desktop"):
        desktop.start_window_manager()
    if checks.failed:
        return
    program = desktop.start([executable])
    known = set()
    main = None

    with checks.check("the savings form is managed and is the one taskbar entry"):
        main = program.wait_for_window(TITLE)
        known.add(main)
        expect(wait_until(lambda: managed(desktop, main), STEP_TIMEOUT),
               "the window manager does not manage the savings form")
        expect_one_entry(desktop, main, "savings form")

    if main:
        with checks.check("under the window manager the savings form's frame stands at %d,%d "
                          "with a client area of %d x %d"
                          % (designed("kFormPos") + designed("kClientSize"))):
            expect_equal(frame_corner(desktop, main), designed("kFormPos"), "frame corner")
            expect_equal(client_rectangle(desktop, main)[2:], designed("kClientSize"),
                         "client size")

    # Each step needs the windows of the steps before it, not their verdicts.
    dialog = None
    if main:
        with checks.check("with the rate dialog open, one taskbar entry"):
            program.key("alt+w")
            dialog = wait_window(program, RATE_DIALOG, known)
            known.add(dialog)
            expect_one_entry(desktop, main, "rate dialog")
        with checks.check("the rate dialog's frame stands at %d,%d with a client area of %d x %d"
                          % (designed("kFormPos", RATE_DIALOG_TABLE) +
                             designed("kClientSize", RATE_DIALOG_TABLE))):
            expect(dialog, "no rate dialog")
            expect_equal(frame_corner(desktop, dialog), designed("kFormPos", RATE_DIALOG_TABLE),
                         "frame corner")
            expect_equal(client_rectangle(desktop, dialog)[2:],
                         designed("kClientSize", RATE_DIALOG_TABLE), "client size")

    if dialog:
        for step, keys, title in (
                ("the invalid-value dialog", ["BackSpace"], INVALID_VALUE),
                ("the error box", ["1"] + ["0"] * 39, TITLE)):
            with checks.check(f"with {step} open above the rate dialog, one taskbar entry, "
                              f"its client area in the middle of the screen"):
                program.key(*keys)
                box = wait_window(program, title, known)
                try:
                    expect_one_entry(desktop, main, step)
                    x, y, width, height = client_rectangle(desktop, box)
                    expect(abs(2 * x + width - SCREEN[0]) <= 1 and
                           abs(2 * y + height - SCREEN[1]) <= 1,
                           f"client area {width} x {height} at {x},{y} is not centred on "
                           f"{SCREEN[0]} x {SCREEN[1]}")
                finally:
                    # Answered whatever was found, so that the next step meets the dialog alone.
                    program.key("Return")
                    wait_gone(program, box)

    if dialog:
        with checks.check("Alt+F4 closes the rate dialog; the close request ends the program "
                          "with exit code 0"):
            program.key("alt+F4")
            wait_gone(program, dialog)
            expect_one_entry(desktop, main, "savings form again")
            expect(program.close(), "the close request could not be delivered")
            expect_equal(program.wait_exit(EXIT_TIMEOUT), 0, "exit code")

    if checks.failed:
        checks.note(program.output())

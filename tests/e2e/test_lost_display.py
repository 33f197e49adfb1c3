"""A program that loses its display ends at once, with one line and exit code 1: when another
client destroys the savings form's window (XDestroyWindow, as `xdotool windowclose` does), also
while the rate dialog's modal loop runs, and when the X server goes away; a DestroyNotify that
another client merely sends about that window is no such loss. The program's own end
destroys that window too, and the program destroys each box it closes: neither counts, and the
close request ends it with exit code 0 and nothing written. Each row runs a program of its own;
the X server's end comes last, since it ends the desktop.

Run by run.py: run.py test_lost_display.py PATH-TO-SPARBUCH
"""

from testlib import harness
from testlib.checks import expect, expect_equal
from testlib.form import TITLE
from testlib.waits import wait_until

DESKTOP = {"accessibility": False}
EXIT_TIMEOUT = 10.0
WINDOW_DESTROYED = ("Sparbuch: Beendet, weil das Hauptfenster von einem anderen Programm "
                    "zerstört wurde.\n")
CONNECTION_BROKEN = "Sparbuch: Beendet, weil die Verbindung zur Anzeige abgebrochen ist.\n"


def close_request(desktop, program):
    expect(program.close(), "the close request could not be delivered")


def destroy_window(desktop, program):
    with desktop.connect() as connection:
        expect(connection.destroy_window(program.window), "XDestroyWindow failed")


def destroy_window_in_dialog(desktop, program):
    program.key("alt+w")
    opened = wait_until(lambda: "Wechselkurs" in program.visible_windows().values(),
                                harness.WINDOW_TIMEOUT)
    expect(opened, "the rate dialog does not open")
    destroy_window(desktop, program)


def fake_destroy_notify_then_close_request(desktop, program):
    # Only the X server's own word that the window is gone counts: an event another client sent
    # saying so is not, and the window (and the program) stays.
    with desktop.connect() as connection:
        expect(connection.send_fake_destroy_notify(program.window), "XSendEvent failed")
    close_request(desktop, program)


def shown(program, title):
    return title in program.visible_windows().values()


def box_then_close_request(desktop, program):
    # In the rate dialog, Backspace over the selected "0,50" shows "Ungültiger Wert!" ("Fehler");
    # Return answers it and the program destroys the box.
    program.key("alt+w")
    expect(wait_until(lambda: shown(program, "Wechselkurs"), harness.WINDOW_TIMEOUT),
           "the rate dialog does not open")
    program.key("BackSpace")
    expect(wait_until(lambda: shown(program, "Fehler"), harness.WINDOW_TIMEOUT),
           "no box for the emptied rate")
    program.key("Return")
    expect(wait_until(lambda: not shown(program, "Fehler"), harness.WINDOW_TIMEOUT),
           "the box does not close")
    close_request(desktop, program)


def end_x_server(desktop, program):
    desktop.end_x_server()


ROWS = [
    # (what happens, how, exit code, everything the program writes)
    ("the close request", close_request, 0, ""),
    ("a box comes and goes, then the close request", box_then_close_request, 0, ""),
    ("another client sends a DestroyNotify about the savings form's window, then the close "
     "request", fake_destroy_notify_then_close_request, 0, ""),
    ("another client destroys the savings form's window", destroy_window, 1, WINDOW_DESTROYED),
    ("another client destroys it while the rate dialog's modal loop runs",
     destroy_window_in_dialog, 1, WINDOW_DESTROYED),
    ("the X server goes away", end_x_server, 1, CONNECTION_BROKEN),
]


def run(checks, desktop, executable):
    for index, (case, action, code, written) in enumerate(ROWS):
        program = desktop.start([executable], log_name=f"program-{index}.log")
        with checks.check(f"{case}: exit code {code}, written: {written.strip()!r}"):
            program.wait_for_window(TITLE)
            action(desktop, program)
            ended = program.wait_exit(EXIT_TIMEOUT)
            expect(ended is not None, f"still running {EXIT_TIMEOUT:g} s later")
            expect_equal(ended, code, "exit code")
            with open(program.process.log_path, encoding="utf-8", errors="replace") as log:
                expect_equal(log.read(), written, "standard output and error")
        if program.process.poll() is None:
            program.process.kill()
            program.wait_exit(EXIT_TIMEOUT)

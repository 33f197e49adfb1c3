#!/usr/bin/python3
"""The test library's own checks, on this machine's /proc, without a display: what every other
Python test leans on.

- procfs reads a child process whose command name holds spaces and brackets: its state, parent,
  session, place in the process tree, command line and environment; a zombie counts as gone,
  a reaped process as absent. A TCP socket listening on 127.0.0.1 is found with its owner,
  address and port; /proc/net's little-endian addresses decode, IPv4-mapped loopback included.
- wait_until returns the first true result, or the last false one after the timeout.
- Checks and Tally count and print passes and failures and give the exit status; run_steps
  stops at the first failing step; run_checks counts an exception outside any check and a run
  without checks as failures.
- harness.RunningProgram waits for the window its road finds and stops waiting with the
  program's exit code and output once the program has ended.
- Orca's debug lines of Orca 43 and Orca 48 give the same facts; the text speech server answers
  to both of Orca's naming styles with the same functions and writes what is spoken.
- a11y refuses a role given by its display name.

Usage: test_testlib.py
"""

import contextlib
import io
import ipaddress
import os
import socket
import subprocess
import sys
import tempfile

from testlib import harness, procfs
from testlib.checks import CheckFailed, Checks, Tally, expect, expect_equal, run_checks
from testlib.screen_reader import event_facts
from testlib.steps import run_steps
from testlib.waits import wait_until

tally = Tally()
# The exit status is also kept apart from Tally's count, which is among the things checked here.
failed = []


def check(name, ok, detail=""):
    tally.check(name, ok, detail)
    if not ok:
        failed.append(name)


# A child that names itself "a) b (c" (prctl PR_SET_NAME) and says so on stdout, then waits.
CHILD = """
import ctypes, sys
ctypes.CDLL(None).prctl(15, b"a) b (c", 0, 0, 0)
print("named", flush=True)
sys.stdin.read()
"""


def processes():
    child = subprocess.Popen([sys.executable, "-c", CHILD, "marker"], stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, text=True, start_new_session=True,
                             env=dict(os.environ, TESTLIB_MARK="x"))
    try:
        named = child.stdout.readline().strip()
        with open(f"/proc/{child.pid}/comm") as f:
            comm = f.read().strip()
        check("the child has named itself with spaces and brackets",
              named == "named" and comm == "a) b (c", f"{named!r}, comm {comm!r}")
        stat = procfs.stat(child.pid)
        check("stat reads the fields after the command name",
              stat.state in "RS" and stat.parent == os.getpid() and stat.session == child.pid
              and stat.group == child.pid, repr(stat))
        check("alive: the running child", procfs.alive(child.pid))
        check("pids lists the child", child.pid in procfs.pids())
        check("session_members finds the child by its session, not this process",
              procfs.session_members({child.pid, os.getsid(0)}).count(child.pid) == 1
              and os.getpid() not in procfs.session_members({os.getsid(0)}))
        check("process_tree holds this process and the child",
              {os.getpid(), child.pid} <= set(procfs.process_tree(os.getpid())))
        check("children_by_parent lists the child under this process",
              child.pid in procfs.children_by_parent().get(os.getpid(), []))
        argv = procfs.command_line(child.pid)
        check("command_line reads the argument list", argv == [sys.executable, "-c", CHILD,
                                                               "marker"], repr(argv))
        check("environment reads the environment",
              procfs.environment(child.pid).get("TESTLIB_MARK") == "x")
        child.stdin.close()
        # Not reaped yet: a zombie once it has ended.
        gone = wait_until(lambda: procfs.stat(child.pid).state == "Z", 30)
        check("an ended, unreaped child is a zombie, and neither alive nor a session member",
              gone and not procfs.alive(child.pid) and not procfs.session_members({child.pid}))
    finally:
        child.kill()
        child.wait()
    check("a reaped child is absent", not procfs.alive(child.pid)
          and procfs.command_line(child.pid) == [] and child.pid not in procfs.pids())
    try:
        procfs.stat(child.pid)
        check("stat of a reaped child raises OSError", False)
    except OSError:
        check("stat of a reaped child raises OSError", True)


def sockets():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as listener:
        listener.bind(("127.0.0.1", 0))
        listener.listen()
        port = listener.getsockname()[1]
        check("listening_on finds this process", procfs.listening_on(port) == [os.getpid()],
              repr(procfs.listening_on(port)))
        bound = procfs.bound_sockets(procfs.socket_inodes([os.getpid()]))
        check("bound_sockets gives table, address and port",
              ("tcp", ipaddress.ip_address("127.0.0.1"), port) in bound, repr(bound))
    for hex_address, address, loopback in [
            ("0100007F", "127.0.0.1", True),
            ("00000000", "0.0.0.0", False),
            ("00000000000000000000000001000000", "::1", True),
            ("0000000000000000FFFF00000100007F", "::ffff:127.0.0.1", True),
            ("0000000000000000FFFF00000101A8C0", "::ffff:192.168.1.1", False)]:
        decoded = procfs.decode_address(hex_address)
        check(f"/proc/net's {hex_address} is {address}, loopback {loopback}",
              decoded == ipaddress.ip_address(address)
              and procfs.is_loopback(decoded) == loopback, str(decoded))


def waits():
    calls = []
    check("wait_until returns the first true result",
          wait_until(lambda: calls.append(1) or len(calls) >= 3 and "done", 30, 0) == "done"
          and len(calls) == 3)
    check("wait_until returns the last false result after the timeout, having asked once",
          wait_until(lambda: calls.append(1) or 0, 0) == 0 and len(calls) == 4)


def quietly(function, *args):
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        result = function(*args)
    return result, out.getvalue()


def reports():
    def checks_run():
        checks = Checks()
        with checks.check("one"):
            expect(True, "never")
        with checks.check("two"):
            expect_equal(1, 2, "figure")
        with checks.check("three"):
            raise RuntimeError("lost")
        return checks.total, checks.failed, checks.finish()

    (total, failed, status), text = quietly(checks_run)
    check("Checks counts a pass, a failed expect and an exception",
          (total, failed, status) == (3, True, 1) and text.splitlines() == [
              "PASS: one", "FAIL: two: figure: expected 2, got 1",
              "FAIL: three: RuntimeError: lost", "1 passed, 2 failed"], text)

    def tally_run(results):
        own = Tally()
        for name, ok in results:
            own.check(name, ok, "why")
        return own.finish()

    for results, status, lines in [
            ([("a", True)], 0, ["ok    a", "all passed"]),
            ([("a", True), ("b", False)], 1, ["ok    a", "FAIL  b: why", "1 failed"])]:
        got, text = quietly(tally_run, results)
        check(f"Tally over {results}", got == status and text.splitlines() == lines, text)

    def steps_run():
        checks, ran = Checks(), []
        steps = [("first", lambda a, b: ran.append((a, b))),
                 ("second", lambda a, b: (_ for _ in ()).throw(CheckFailed("no"))),
                 ("third", lambda a, b: ran.append("third"))]
        return run_steps(checks, steps, "a", "b"), ran, checks.failures

    (passed, ran, failures), _ = quietly(steps_run)
    check("run_steps hands over the context and stops at the first failing step",
          (passed, ran, failures) == (False, [("a", "b")], 1), repr((passed, ran, failures)))

    def passing(checks):
        with checks.check("one"):
            pass

    def lost(checks):
        passing(checks)
        raise OSError("no display")

    for what, body, status, lines in [
            ("one passing check", passing, 0, ["PASS: one", "1 passed, 0 failed"]),
            ("an exception outside any check", lost, 1,
             ["PASS: one", "FAIL: OSError: no display", "1 passed, 1 failed"]),
            ("no check", lambda checks: None, 1, ["FAIL: nothing ran", "0 passed, 1 failed"])]:
        got, text = quietly(run_checks, body, "nothing ran")
        check(f"run_checks over {what}", got == status and text.splitlines() == lines, text)


class _CountedProgram(harness.RunningProgram):
    """A road whose window shows on the third look."""

    def __init__(self, process):
        super().__init__(None, process)
        self.looks = 0

    def _window_titled(self, title):
        self.looks += 1
        return self.looks >= 3 and title == "Sparbuch" and 7


def programs():
    with tempfile.TemporaryDirectory() as directory:
        def started(code):
            log_path = os.path.join(directory, f"program-{code}.log")
            with open(log_path, "wb") as log:
                process = subprocess.Popen(
                    [sys.executable, "-c", f"import sys; print('said'); sys.exit({code})"],
                    stdout=log, stderr=log)
            process.log_path = log_path
            return _CountedProgram(process)

        program = started(0)
        program.process.wait()
        try:
            program.wait_for_window("Sparbuch", timeout=30)
            check("RunningProgram gives up once the program has ended", False)
        except harness.HarnessError as error:
            check("RunningProgram gives up once the program has ended, with its exit code and "
                  "output", "exit code 0" in str(error) and "said" in str(error)
                  and program.looks == 0, str(error))

        program = started(3)
        program.process.poll = lambda: None  # still running, as far as the wait can tell
        found = program.wait_for_window("Sparbuch", timeout=30)
        check("RunningProgram waits for the window its road finds and keeps it",
              (found, program.window, program.looks) == (7, 7, 3),
              repr((found, program.window, program.looks)))
        code = program.wait_exit(30)
        check("RunningProgram's wait_exit gives the exit code", code == 3, repr(code))


def orca():
    facts = ("object:text-changed:insert", "Endkapital", "1000")
    orca_43 = "12:00:01.5 - EVENT MANAGER: object:text-changed:insert for [text | Endkapital]"
    orca_48 = "18:19:10.5 - EVENT MANAGER: object:text-changed:insert for [text: 'Endkapital']"
    orca_51 = ("18:19:10.5 - EVENT MANAGER: object:text-changed:insert for "
               "[text: 'Endkapital' (0x7f3a5c1d2e40)]")
    for release, line in [
            ("Orca 43", orca_43 + " in [application | Sparbuch] (0, 4, 1000)"),
            ("Orca 48", orca_48 + " in Sparbuch (Qt 6.8.2) (0, 4, 1000)"),
            ("Orca 51", orca_51 + " in Sparbuch (Qt 6.11.2) (0, 4, 1000)")]:
        check(f"{release}: the facts of an event line", event_facts(line) == facts,
              repr(event_facts(line)))
    for what, line in [
            ("the queue's line", orca_48.replace("MANAGER: ", "MANAGER: Dequeued ") +
             " in Sparbuch (Qt 6.8.2) (0, 4, 1000) priority: 4, counter: 41"),
            ("the priority line", orca_48 +
             " in Sparbuch (Qt 6.8.2) (0, 4, 1000) has priority level: 4"),
            ("Orca 51's priority line", orca_51 +
             " in Sparbuch (Qt 6.11.2) (0, 4, 1000) has priority level: 4")]:
        check(f"{what} of an event is no event of its own", event_facts(line) is None,
              repr(event_facts(line)))

    with tempfile.TemporaryDirectory() as directory:
        log = os.path.join(directory, "speech.log")
        os.environ["ORCA_SPEECH_LOG"] = log
        from testlib.orca_text_speech import SpeechServer
        for camel, snake in [("getFactoryName", "get_factory_name"),
                             ("getSpeechServers", "get_speech_servers"),
                             ("getSpeechServer", "get_speech_server"),
                             ("shutdownActiveServers", "shutdown_active_servers"),
                             ("getInfo", "get_info"), ("getVoiceFamilies", "get_voice_families"),
                             ("speakCharacter", "speak_character"),
                             ("speakKeyEvent", "speak_key_event"), ("sayAll", "say_all")]:
            check(f"the speech server's {camel} is its {snake}",
                  vars(SpeechServer).get(camel) is vars(SpeechServer).get(snake) is not None)
        server = SpeechServer.getSpeechServer()
        check("both spellings give the one server", SpeechServer.get_speech_server() is server)
        server.speak("Laufzeit  spin button\n0.")
        server.speak_character("x")
        server.speakKeyEvent(None)
        with open(log, encoding="utf-8") as f:
            written = f.read().splitlines()
        check("the speech server writes one utterance a line, key echo left out",
              written == ["Laufzeit spin button 0.", "x"], repr(written))


def roles():
    from testlib.a11y import Role, roles_of
    check("roles_of takes a Role and a tuple of them",
          roles_of(Role.PUSH_BUTTON) == (Role.PUSH_BUTTON,)
          and roles_of([Role.TEXT, Role.ENTRY]) == (Role.TEXT, Role.ENTRY))
    try:
        roles_of(("push button",))
        check("roles_of refuses a role's display name", False)
    except TypeError:
        check("roles_of refuses a role's display name", True)


if __name__ == "__main__":
    for part in (processes, sockets, waits, reports, programs, orca, roles):
        part()
    status = tally.finish()
    sys.exit(1 if failed else status)

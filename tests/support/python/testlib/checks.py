"""Counts the checks of one test script and reports them the way CTest and CI read them.

There are two styles. `Checks` is for scripts whose checks are blocks of code that may raise
(the end-to-end scripts); `Tally` for scripts whose checks are conditions computed beforehand
(the install, headless and summary checks). Neither knows a skip: what a test needs and does not
find is a failure.

Checks:
- `with checks.check("what is checked"):` runs one check. An exception inside the block
  (a failed `expect`/`expect_equal`, a harness time-out, a lost program) fails that check with
  its message; the block is left and the script goes on. Prints "PASS: ..." or "FAIL: ...".
- `expect(condition, message)` and `expect_equal(actual, expected, what)` fail the current check.
- `checks.failed` is True once any check failed; a script stops there when later checks would
  only repeat the same cause.
- `checks.fail_outside(message)` counts a failure that happened outside any check.
- `checks.total` is the number of checks run so far.
- `checks.finish()` prints "N passed, N failed" as the last line and returns the exit status:
  0 when every check passed, 1 otherwise.
- `run_checks(body, none_run)` is a script's whole run: `body(checks)` on a new Checks, an
  exception that leaves it (the desktop did not come up, a fault outside any check) counted with
  fail_outside, `none_run` counted the same way when no check ran; returns finish()'s status.

Tally:
- `tally.check(name, ok, detail="")` prints "ok    NAME" or "FAIL  NAME: DETAIL" and counts a
  failure when `ok` is false; returns `ok`.
- `tally.failures` is the list of the failed checks' names.
- `tally.finish()` prints "all passed" or "N failed" as the last line and returns the exit
  status: 0 when every check passed, 1 otherwise.
"""

import contextlib
import sys
import traceback


class CheckFailed(AssertionError):
    pass


def expect(condition, message):
    if not condition:
        raise CheckFailed(message)


def expect_equal(actual, expected, what):
    if actual != expected:
        raise CheckFailed(f"{what}: expected {expected!r}, got {actual!r}")


class Checks:
    def __init__(self):
        self.passed = 0
        self.failures = 0

    @property
    def failed(self):
        return self.failures > 0

    @contextlib.contextmanager
    def check(self, name):
        try:
            yield
        except CheckFailed as failure:
            self._fail(name, str(failure))
        except Exception as error:  # a harness or AT-SPI fault fails the check it hit
            self._fail(name, f"{type(error).__name__}: {error}")
            if not isinstance(error, RuntimeError):
                traceback.print_exc(file=sys.stdout)
        else:
            self.passed += 1
            print(f"PASS: {name}", flush=True)

    @property
    def total(self):
        return self.passed + self.failures

    def fail_outside(self, message):
        self.failures += 1
        print(f"FAIL: {message}", flush=True)

    def _fail(self, name, message):
        self.failures += 1
        print(f"FAIL: {name}: {message}", flush=True)

    def note(self, text):
        """Diagnostic text for a failure (the program's output, the windows on screen)."""
        for line in text.rstrip().splitlines():
            print(f"    {line}")

    def finish(self):
        print(f"{self.passed} passed, {self.failures} failed", flush=True)
        return 1 if self.failures else 0


def run_checks(body, none_run):
    checks = Checks()
    try:
        body(checks)
    except Exception as error:  # the desktop did not come up, or a fault outside any check
        checks.fail_outside(f"{type(error).__name__}: {error}")
    if checks.total == 0:
        checks.fail_outside(none_run)
    return checks.finish()


class Tally:
    def __init__(self):
        self.failures = []

    def check(self, name, ok, detail=""):
        print(("ok    " if ok else "FAIL  ") + name + ("" if ok or not detail else f": {detail}"),
              flush=True)
        if not ok:
            self.failures.append(name)
        return ok

    def finish(self):
        print(f"{len(self.failures)} failed" if self.failures else "all passed", flush=True)
        return 1 if self.failures else 0

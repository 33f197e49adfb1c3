"""Checks that build on each other.

Contract:
- `run_steps(checks, steps, *context)` runs each `(name, step)` of `steps` as one check
  (checks.Checks.check) calling `step(*context)`, in order, and stops at the first step that
  fails: each step starts from where the one before left the program. Returns True when every
  step passed.
"""


def run_steps(checks, steps, *context):
    for name, step in steps:
        failures = checks.failures
        with checks.check(name):
            step(*context)
        if checks.failures != failures:
            return False
    return True

"""The one bounded wait on a condition.

Contract:
- `wait_until(predicate, timeout, interval=0.05)` calls `predicate` until it returns a true
  value, which is returned; after `timeout` seconds it returns the last (false) result. The
  predicate is called at least once, and once more at the deadline.
"""

import time


def wait_until(predicate, timeout, interval=0.05):
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result or time.monotonic() >= deadline:
            return result
        time.sleep(interval)

"""The Python test library of Sparbuch: what the end-to-end, headless, install and benchmark
scripts share. Found through PYTHONPATH=tests/support/python (CMake sets it for ctest, the
autopkgtest scripts and bench/run.sh set it themselves); no script changes sys.path.

- checks: the checks of one script and their report (Checks, Tally, expect, expect_equal).
- waits: wait_until, the one bounded wait on a condition.
- procfs: processes, sessions, command lines, environments and sockets read from /proc.
- steps: run_steps, checks that build on each other and stop at the first failure.
- harness, x11, guardian: a private X server and desktop buses, driven from outside.
- a11y, a11y_value: the program read through AT-SPI.
- form: the savings form and the rate dialog as the end-to-end scripts see them.
- screen_reader, orca_launcher, orca_text_speech: Debian's Orca run on that desktop.
"""

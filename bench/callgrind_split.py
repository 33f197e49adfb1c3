#!/usr/bin/python3
"""Splits a callgrind profile of bench_recalc into our code and Qt, per write.

Every instruction is charged to the code it was spent for:
- "calc": the amount text and interest code and the x87 steps under it (source files under
  src/calc/ and src/x87/, also where the compiler inlined them into a caller);
- "forms": the rest of our code in the executable, the handlers and the control layer, including
  what the compiler inlined there from Qt's and the standard library's headers;
- "qt": the Qt libraries and what they call for text (HarfBuzz, FreeType, ...);
- "bench": the benchmark's own loop and clock reads.
The C and C++ runtime (malloc, free, string and memory functions, libstdc++, the dynamic
linker, code without an object name) works for whoever calls it: a call from one of the four
groups into the runtime is charged whole to that group. The sum of the groups is checked against
the profile's total, which a callback from the runtime into other code would break.

The profile is read directly (callgrind's file format with name compression), so the figures do
not depend on callgrind_annotate's thresholds.

Usage: callgrind_split.py EXECUTABLE WRITES PROFILE [PROFILE...]
"""

import collections
import os
import re
import sys

RUNTIME_OBJECTS = ("libc.so", "libstdc++.so", "libm.so", "libgcc_s.so", "ld-linux", "???",
                   "libpthread.so", "vgpreload")
GROUPS = (("forms", "our code: handlers and control layer"),
          ("calc", "our code: amount text and interest"),
          ("qt", "Qt: text set, layout, repaint requests"),
          ("bench", "benchmark loop"))
# Inclusive costs of a few Qt entry points, to show what the Qt share is made of; they overlap
# (setText emits its signals through QMetaObject::activate and asks for its repaint itself).
QT_ENTRIES = (("QLineEdit::setText(", "QLineEdit::setText"),
              ("QWidget::update(", "QWidget::update"),
              ("QMetaObject::activate(", "QMetaObject::activate"))

_NAMED = re.compile(r"^\((\d+)\)(?: (.*))?$")


class Profile:
    def __init__(self, path, executable):
        self.executable = os.path.realpath(executable)
        self.groups = collections.Counter()
        self.entries = collections.Counter()
        self.total = 0
        self.trigger = ""
        self._names = {"ob": {}, "fl": {}, "fn": {}}
        self._read(path)

    def _name(self, space, text):
        match = _NAMED.match(text)
        if not match:
            return text
        number, name = match.groups()
        if name is not None:
            self._names[space][number] = name
        return self._names[space].get(number, text)

    def _group(self, obj, source):
        if obj == self.executable:
            if "/src/calc/" in source or "/src/x87/" in source:
                return "calc"
            if "/bench/" in source:
                return "bench"
            return "forms"
        if os.path.basename(obj).startswith(RUNTIME_OBJECTS) or obj == "???":
            return None
        return "qt"

    def _read(self, path):
        spaces = {"ob": "ob", "cob": "ob", "fl": "fl", "fi": "fl", "fe": "fl", "cfi": "fl",
                  "cfl": "fl", "fn": "fn", "cfn": "fn"}
        # source follows fi/fe (inlined code) and falls back to the function's own file (fl)
        # at the next function.
        obj = function_file = source = function = callee_obj = callee = ""
        pending_call = False
        with open(path) as profile:
            for line in profile:
                line = line.rstrip("\n")
                if not line or line.startswith("#"):
                    continue
                key, sep, value = line.partition("=")
                if sep and key in spaces:
                    name = self._name(spaces[key], value)
                    if key == "ob":
                        obj = callee_obj = name
                    elif key == "fl":
                        function_file = source = name
                    elif key in ("fi", "fe"):
                        source = name
                    elif key == "fn":
                        function = name
                        source = function_file
                        callee_obj = obj
                    elif key == "cob":
                        callee_obj = name
                    elif key == "cfn":
                        callee = name
                    continue
                if key == "calls" and sep:
                    pending_call = True
                    continue
                if sep or ":" in line.split(" ", 1)[0]:
                    if line.startswith("desc: Trigger:"):
                        self.trigger = line.split(":", 2)[2].strip()
                    continue
                fields = line.split()
                if not fields or not re.match(r"^([+-]?\d+|\*)$", fields[0]):
                    continue
                cost = int(fields[1]) if len(fields) > 1 else 0
                caller_group = self._group(obj, source)
                if pending_call:
                    pending_call = False
                    for prefix, _ in QT_ENTRIES:
                        if callee.startswith(prefix) and not function.startswith(prefix):
                            self.entries[prefix] += cost
                    callee_group = self._group(callee_obj, "")
                    if caller_group is not None and callee_group is None:
                        self.groups[caller_group] += cost
                    callee_obj = obj
                    continue
                self.total += cost
                if caller_group is not None:
                    self.groups[caller_group] += cost


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__.rsplit("\n\n", 1)[1])
    executable, writes = argv[1], int(argv[2])
    for path in argv[3:]:
        profile = Profile(path, executable)
        charged = sum(profile.groups.values())
        # The dump's trigger names the mode: "Client Request: simple".
        mode = profile.trigger.rsplit(": ", 1)[-1] if profile.trigger else path
        print(f"{mode} interest: instructions per write ({writes} writes counted)")
        print(f"  {'total':<46} {profile.total / writes:>10,.0f}")
        for key, label in GROUPS:
            share = profile.groups[key] / profile.total if profile.total else 0
            print(f"  {label:<46} {profile.groups[key] / writes:>10,.0f}  {share:6.1%}")
        print("  Qt entry points, inclusive and overlapping:")
        for prefix, label in QT_ENTRIES:
            print(f"    {label:<44} {profile.entries[prefix] / writes:>10,.0f}")
        if profile.total and abs(charged - profile.total) > profile.total // 100:
            print(f"  warning: the groups add up to {charged:,} of {profile.total:,} "
                  "(the runtime called back into other code)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

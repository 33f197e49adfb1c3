#!/usr/bin/env python3
"""Fails when a source file of src/ includes a header of a layer above its own, or when the
number code and the text table include Qt.

The layers, each a folder of src/ and a library, and what each may include besides itself:
  texts          nothing (no Qt)
  x87            nothing (no Qt)
  calc           x87, texts (no Qt)
  controls       texts
  accessibility  controls
  forms          controls, calc, texts
  app            accessibility, controls, calc, x87, texts; main.cpp also forms (the executable
                 names the forms, the shell knows none)
Usage: check_layers.py [ROOT]  (ROOT defaults to the checkout this file is in)
"""

import os
import re
import sys

ALLOWED = {
    "texts": set(),
    "x87": set(),
    "calc": {"x87", "texts"},
    "controls": {"texts"},
    "accessibility": {"controls"},
    "forms": {"controls", "calc", "texts"},
    "app": {"accessibility", "controls", "calc", "x87", "texts"},
}
EXTRA = {os.path.join("app", "main.cpp"): {"forms"}}
WITHOUT_QT = {"texts", "x87", "calc"}

OWN_INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z0-9_]+)/')
SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s+<(Q[A-Za-z]*)")


def problems(src):
    found = []
    for layer in sorted(os.listdir(src)):
        folder = os.path.join(src, layer)
        if not os.path.isdir(folder):
            continue
        if layer not in ALLOWED:
            found.append(f"src/{layer}: a folder that is no known layer (add it to {__file__})")
            continue
        for directory, _, files in os.walk(folder):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(directory, name)
                relative = os.path.relpath(path, src)
                allowed = ALLOWED[layer] | EXTRA.get(relative, set()) | {layer}
                with open(path, encoding="utf-8") as source:
                    for number, line in enumerate(source, 1):
                        own = OWN_INCLUDE.match(line)
                        if own and own.group(1) in ALLOWED and own.group(1) not in allowed:
                            found.append(f"src/{relative}:{number}: {layer} includes "
                                         f"{own.group(1)}, a layer above it or beside it")
                        qt = SYSTEM_INCLUDE.match(line)
                        if qt and layer in WITHOUT_QT:
                            found.append(f"src/{relative}:{number}: {layer} includes Qt "
                                         f"(<{qt.group(1)}>), which it must not")
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    found = problems(os.path.join(root, "src"))
    for problem in found:
        print(f"check_layers: {problem}", file=sys.stderr)
    if not found:
        print("check_layers: every include of src/ points to its own layer or one below")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())

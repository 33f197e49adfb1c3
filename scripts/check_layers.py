#!/usr/bin/env python3
"""Fails when a source file of src/ or tests/ includes a header of a layer above its own, or when
the number code and the text table include Qt.

The layers, each a folder of src/ and a library, and what each may include besides itself:
  texts          nothing (no Qt)
  x87            nothing (no Qt)
  calc           x87, texts (no Qt)
  controls       texts
  accessibility  controls
  design         controls
  forms          design, controls, calc, texts
  app            accessibility, controls, calc, x87, texts; main.cpp also forms (the executable
                 names the forms, the shell knows none)

The tests, each folder of tests/ for the layer of its name, may include that layer and every
layer below it, and besides:
  tests/controls   design (the look-alike forms are built from the design tables), never forms
  tests/forms      app (the forms are made as the program makes them)
  tests/support    the control part (the folder itself) includes the controls and texts, calc for
                   the separator guard and x87 for the number tests' helpers; program/ the forms
                   and the shell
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
    "design": {"controls"},
    "forms": {"design", "controls", "calc", "texts"},
    "app": {"accessibility", "controls", "calc", "x87", "texts"},
}
EXTRA = {os.path.join("app", "main.cpp"): {"forms"}}
WITHOUT_QT = {"texts", "x87", "calc"}

# What a test folder may include besides its own layer and what that layer may include.
TEST_EXTRA = {
    "controls": {"design"},
    "forms": {"app"},
}
# tests/support, by part: the control part and the forms part (program/).
SUPPORT = {
    "": {"controls", "texts", "calc", "x87"},
    "program": {"app", "forms", "design", "accessibility", "controls", "calc", "x87", "texts"},
}
# Test folders that hold no C++ of a layer (the Wayland road's virtual keyboard is a client of the
# compositor alone).
TEST_FOLDERS_WITHOUT_LAYER = {"e2e", "headless", "install", "wayland"}

OWN_INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z0-9_]+)/')
SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s+<(Q[A-Za-z]*)")


def sources(folder):
    for directory, _, files in os.walk(folder):
        for name in sorted(files):
            if name.endswith((".h", ".cpp", ".inc")):
                yield os.path.join(directory, name)


def check_file(path, shown, layer, allowed, without_qt, found):
    with open(path, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            own = OWN_INCLUDE.match(line)
            if own and own.group(1) in ALLOWED and own.group(1) not in allowed:
                found.append(f"{shown}:{number}: {layer} includes {own.group(1)}, a layer "
                             f"above it or beside it")
            qt = SYSTEM_INCLUDE.match(line)
            if qt and without_qt:
                found.append(f"{shown}:{number}: {layer} includes Qt (<{qt.group(1)}>), which "
                             f"it must not")


def source_problems(src):
    found = []
    for layer in sorted(os.listdir(src)):
        folder = os.path.join(src, layer)
        if not os.path.isdir(folder):
            continue
        if layer not in ALLOWED:
            found.append(f"src/{layer}: a folder that is no known layer (add it to {__file__})")
            continue
        for path in sources(folder):
            relative = os.path.relpath(path, src)
            allowed = ALLOWED[layer] | EXTRA.get(relative, set()) | {layer}
            check_file(path, f"src/{relative}", layer, allowed, layer in WITHOUT_QT, found)
    return found


def below(layer):
    """Every layer that layer stands on, directly or through another."""
    found = set()
    todo = list(ALLOWED[layer])
    while todo:
        lower = todo.pop()
        if lower not in found:
            found.add(lower)
            todo.extend(ALLOWED[lower])
    return found


def test_problems(tests):
    found = []
    for folder_name in sorted(os.listdir(tests)):
        folder = os.path.join(tests, folder_name)
        if not os.path.isdir(folder) or folder_name in TEST_FOLDERS_WITHOUT_LAYER:
            continue
        for path in sources(folder):
            relative = os.path.relpath(path, tests)
            if folder_name == "support":
                part = os.path.relpath(os.path.dirname(path), folder).split(os.sep)[0]
                part = "" if part == "." else part
                if part not in SUPPORT:
                    found.append(f"tests/{relative}: a part of tests/support that is no known "
                                 f"part (add it to {__file__})")
                    continue
                name = "tests/support" + (f"/{part}" if part else "")
                check_file(path, f"tests/{relative}", name, SUPPORT[part], False, found)
                continue
            if folder_name not in ALLOWED:
                found.append(f"tests/{folder_name}: a test folder of no known layer (add it to "
                             f"{__file__})")
                break
            allowed = below(folder_name) | TEST_EXTRA.get(folder_name, set()) | {folder_name}
            check_file(path, f"tests/{relative}", f"tests/{folder_name}", allowed, False, found)
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    found = source_problems(os.path.join(root, "src")) + test_problems(os.path.join(root, "tests"))
    for problem in found:
        print(f"check_layers: {problem}", file=sys.stderr)
    if not found:
        print("check_layers: every include of src/ and tests/ points to its own layer or one "
              "below")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())

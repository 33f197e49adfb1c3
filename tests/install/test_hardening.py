"""Checks that a program was built with Debian's hardening flags.

Usage: test_hardening.py [--compile-commands FILE] BINARY...

For every BINARY, from what readelf and objdump show of it: a position-independent executable,
full RELRO (a GNU_RELRO segment and immediate binding), the stack protector (__stack_chk_fail),
fortified library calls (__*_chk), and control-flow protection: an endbr64 landing pad at the
entry of most functions (found through the unwind table, so a stripped binary is checked too).
The IBT/SHSTK property note itself is not required: Debian 12's C library start files
(Scrt1.o, crti.o, crtn.o) carry none, so the linker rightly leaves it off any executable. With
--compile-commands, every file of the program (under src/) was compiled with each flag that
dpkg-buildflags gives for hardening=+all and not for hardening=-all, and with
-fstack-clash-protection and -fcf-protection.
"""

import json
import os
import re
import shlex
import subprocess
import sys

from testlib.checks import Tally

tally = Tally()
check = tally.check


def readelf(*argv):
    return subprocess.run(["readelf", "-W", *argv], capture_output=True, text=True,
                          check=True).stdout


def dynamic_symbols(binary):
    names = set()
    for line in readelf("--dyn-syms", binary).splitlines():
        fields = line.split()
        if len(fields) >= 8 and fields[0].endswith(":"):
            names.add(fields[7].split("@")[0])
    return names


BINARY_CHECKS = [
    # (what, predicate over the readelf outputs)
    ("a position-independent executable (DYN with FLAGS_1 PIE)",
     lambda e: "Type:                              DYN" in e["header"] and
     re.search(r"\(FLAGS_1\).*\bPIE\b", e["dynamic"])),
    ("a GNU_RELRO segment", lambda e: re.search(r"^\s*GNU_RELRO\s", e["segments"], re.M)),
    ("immediate binding (BIND_NOW, FLAGS NOW or FLAGS_1 NOW)",
     lambda e: re.search(r"\(BIND_NOW\)|\(FLAGS\).*\bBIND_NOW\b|\(FLAGS_1\).*\bNOW\b",
                         e["dynamic"])),
    ("the stack protector (__stack_chk_fail)", lambda e: "__stack_chk_fail" in e["symbols"]),
    ("fortified library calls (__*_chk)",
     lambda e: [s for s in e["symbols"] if re.fullmatch(r"__\w+_chk", s) and
                s != "__stack_chk_fail"]),
    ("control-flow protection (endbr64 at the entry of over half the functions)",
     lambda e: e["landing_pads"] > 0.5),
]


def landing_pad_share(binary):
    """The share of the functions in the unwind table whose first instruction is endbr64."""
    frames = readelf("--debug-dump=frames", binary)
    starts = {int(pc, 16) for pc in re.findall(r"FDE cie=\w+ pc=([0-9a-f]+)\.\.", frames)}
    code = subprocess.run(["objdump", "-d", "--no-show-raw-insn", binary], capture_output=True,
                          text=True, check=True).stdout
    pads = 0
    for line in code.splitlines():
        match = re.match(r"\s*([0-9a-f]+):\s+(\S+)", line)
        if match and int(match.group(1), 16) in starts and match.group(2) == "endbr64":
            pads += 1
    print(f"      ({os.path.basename(binary)}: endbr64 at {pads} of {len(starts)} "
          "function entries)")
    return pads / len(starts) if starts else 0.0


def check_binary(binary):
    elf = {
        "header": readelf("--file-header", binary),
        "segments": readelf("--segments", binary),
        "dynamic": readelf("--dynamic", binary),
        "symbols": dynamic_symbols(binary),
        "landing_pads": landing_pad_share(binary),
    }
    for what, predicate in BINARY_CHECKS:
        check(f"{os.path.basename(binary)}: {what}", bool(predicate(elf)))


def hardening_flags(variable):
    def flags(setting):
        env = dict(os.environ, DEB_BUILD_MAINT_OPTIONS=f"hardening={setting}")
        out = subprocess.run(["dpkg-buildflags", "--get", variable], env=env,
                             capture_output=True, text=True, check=True).stdout
        return shlex.split(out)

    off = set(flags("-all"))
    return [flag for flag in flags("+all") if flag not in off]


def check_compile_commands(path):
    wanted = hardening_flags("CPPFLAGS") + hardening_flags("CXXFLAGS") + \
        ["-fstack-clash-protection", "-fcf-protection"]
    check("dpkg-buildflags names hardening flags", len(wanted) > 2, str(wanted))
    with open(path) as f:
        commands = json.load(f)
    sources = [c for c in commands if "/src/" in c["file"]]
    check("the compile commands cover the program's sources", len(sources) > 10,
          f"{len(sources)} files")
    for flag in wanted:
        missing = [os.path.basename(c["file"]) for c in sources
                   if flag not in shlex.split(c.get("command", "")) + c.get("arguments", [])]
        check(f"every source is compiled with {flag}", not missing, ", ".join(missing[:5]))


def main(argv):
    if argv[:1] == ["--compile-commands"]:
        check_compile_commands(argv[1])
        argv = argv[2:]
    check("a binary to check is named", argv)
    for binary in argv:
        check_binary(binary)
    return tally.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

"""Checks that a program was built with Debian's hardening flags.

Usage: test_hardening.py [--compile-commands FILE] BINARY...

For every BINARY, from what readelf and objdump show of it: a position-independent executable,
full RELRO (a GNU_RELRO segment and immediate binding), the stack protector (__stack_chk_fail),
fortified library calls (__*_chk), and, where the processor has it, control-flow protection:
a landing pad at the entry of most functions (found through the unwind table, so a stripped
binary is checked too); endbr64 or endbr32 on x86, bti or paciasp on ARM64. The IBT/SHSTK
property note itself is not required: Debian 12's C library start files (Scrt1.o, crti.o,
crtn.o) carry none, so the linker rightly leaves it off any executable. With --compile-commands,
every file of the program (under src/) was compiled with each flag that dpkg-buildflags gives
for the binary's architecture for hardening=+all and not for hardening=-all, and with the
processor's own flags (PROCESSORS).
"""

import functools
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


# readelf's machine: the Debian architecture for dpkg-buildflags, the processor's flags of
# cmake/Hardening.cmake, the landing pads of its control-flow protection (none: it has none) and
# the objdump that disassembles it.
PROCESSORS = {
    "Advanced Micro Devices X86-64":
        ("amd64", ["-fstack-clash-protection", "-fcf-protection"], {"endbr64"}, "objdump"),
    "Intel 80386":
        ("i386", ["-fstack-clash-protection", "-fcf-protection"], {"endbr32"}, "objdump"),
    "AArch64": ("arm64", ["-fstack-clash-protection", "-mbranch-protection=standard"],
                {"bti", "paciasp"}, "aarch64-linux-gnu-objdump"),
    "ARM": ("armhf", ["-fstack-clash-protection"], None, None),
    "PowerPC64": ("ppc64el", ["-fstack-clash-protection"], None, None),
    "RISC-V": ("riscv64", ["-fstack-clash-protection"], None, None),
    "IBM S/390": ("s390x", ["-fstack-clash-protection"], None, None),
}


@functools.cache
def processor(binary):
    match = re.search(r"^\s*Machine:\s*(.*?)\s*$", readelf("--file-header", binary), re.M)
    machine = match.group(1) if match else ""
    check(f"{os.path.basename(binary)}: a processor Sparbuch is built for", machine in PROCESSORS,
          machine)
    return PROCESSORS.get(machine, PROCESSORS["Advanced Micro Devices X86-64"])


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
    ("control-flow protection (a landing pad at the entry of over half the functions)",
     lambda e: e["landing_pads"] is None or e["landing_pads"] > 0.5),
]


def landing_pad_share(binary, pads_wanted, objdump):
    """The share of the functions in the unwind table whose first instruction is a landing pad
    (None for a processor without control-flow protection)."""
    if pads_wanted is None:
        return None
    frames = readelf("--debug-dump=frames", binary)
    starts = {int(pc, 16) for pc in re.findall(r"FDE cie=\w+ pc=([0-9a-f]+)\.\.", frames)}
    code = subprocess.run([objdump, "-d", "--no-show-raw-insn", binary], capture_output=True,
                          text=True, check=True).stdout
    pads = 0
    for line in code.splitlines():
        match = re.match(r"\s*([0-9a-f]+):\s+(\S+)", line)
        if match and int(match.group(1), 16) in starts and match.group(2) in pads_wanted:
            pads += 1
    print(f"      ({os.path.basename(binary)}: {'/'.join(sorted(pads_wanted))} at {pads} of "
          f"{len(starts)} function entries)")
    return pads / len(starts) if starts else 0.0


def check_binary(binary):
    _, _, pads_wanted, objdump = processor(binary)
    elf = {
        "header": readelf("--file-header", binary),
        "segments": readelf("--segments", binary),
        "dynamic": readelf("--dynamic", binary),
        "symbols": dynamic_symbols(binary),
        "landing_pads": landing_pad_share(binary, pads_wanted, objdump),
    }
    for what, predicate in BINARY_CHECKS:
        check(f"{os.path.basename(binary)}: {what}", bool(predicate(elf)))


def hardening_flags(variable, arch):
    def flags(setting):
        env = dict(os.environ, DEB_BUILD_MAINT_OPTIONS=f"hardening={setting}",
                   DEB_HOST_ARCH=arch)
        out = subprocess.run(["dpkg-buildflags", "--get", variable], env=env,
                             capture_output=True, text=True, check=True).stdout
        return shlex.split(out)

    off = set(flags("-all"))
    return [flag for flag in flags("+all") if flag not in off]


def check_compile_commands(path, binary):
    arch, processor_flags, _, _ = processor(binary)
    wanted = hardening_flags("CPPFLAGS", arch) + hardening_flags("CXXFLAGS", arch) + \
        processor_flags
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
    compile_commands = None
    if argv[:1] == ["--compile-commands"]:
        compile_commands = argv[1]
        argv = argv[2:]
    check("a binary to check is named", argv)
    if compile_commands and argv:
        check_compile_commands(compile_commands, argv[0])
    for binary in argv:
        check_binary(binary)
    return tally.finish()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

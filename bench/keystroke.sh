#!/usr/bin/env bash
# Keystroke-to-drawn latency of Sparbuch against the bare Qt window with the same controls
# (bench/bare, built into build/bench-bare): keystroke.sh [SPARBUCH [KEYS]]
# SPARBUCH defaults to the release build, KEYS (measured key presses per program) to 200.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sparbuch=${1:-$root/build/release/bin/Sparbuch}
keys=${2:-200}

if [ ! -x "$sparbuch" ]; then
  echo "keystroke: no Sparbuch at $sparbuch; build it first:" \
       "bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo" >&2
  exit 1
fi
bare=$(bash "$root/bench/build_bare.sh")

# Debian's interpreter, as for startup.sh: only the standard library and ctypes are needed.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
exec "$python" -B "$root/bench/keystroke.py" --sparbuch "$sparbuch" --bare "$bare" --keys "$keys"

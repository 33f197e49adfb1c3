#!/usr/bin/env bash
# Keystroke-to-drawn latency of Sparbuch against the bare Qt window with the same controls
# (bench/bare, built into build/bench-bare): keystroke.sh [SPARBUCH [KEYS]]
# SPARBUCH defaults to the benchmark tree's (build/bench), KEYS (measured key presses per
# program) to 200.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sparbuch=${1:-$root/build/bench/bin/Sparbuch}
keys=${2:-200}

# shellcheck source=scripts/common.sh
source "$root/scripts/common.sh"
require_built keystroke "$sparbuch"
bare=$(bash "$root/bench/build_bare.sh")

# Debian's own interpreter, as for the end-to-end tests.
python=$(system_python)
export PYTHONPATH="$root/tests/support/python"  # the tests' library (testlib)
exec "$python" -B "$root/bench/keystroke.py" --sparbuch "$sparbuch" --bare "$bare" --keys "$keys"

#!/usr/bin/env bash
# Idle processor share of Sparbuch with a long text pasted into the focused field, and the time a
# key takes to be drawn there: idle_field.sh [SPARBUCH [SIZES]]
# SPARBUCH defaults to the benchmark tree's (build/bench), SIZES (MiB, comma-separated) to 1,10.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sparbuch=${1:-$root/build/bench/bin/Sparbuch}
sizes=${2:-1,10}

# shellcheck source=scripts/common.sh
source "$root/scripts/common.sh"
require_built idle_field "$sparbuch"
# The paste comes from the X clipboard, which xclip holds.
install_missing idle_field xclip

python=$(system_python)
export PYTHONPATH="$root/tests/support/python"  # the tests' library (testlib)
exec "$python" -B "$root/bench/idle_field.py" --sparbuch "$sparbuch" --sizes "$sizes"

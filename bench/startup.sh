#!/usr/bin/env bash
# Start-up time and peak memory of Sparbuch against a bare Qt window with the same controls
# (bench/bare, built here into build/bench-bare): startup.sh [SPARBUCH [RUNS]]
# SPARBUCH defaults to the benchmark tree's (build/bench), RUNS (starts of each program) to 20.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sparbuch=${1:-$root/build/bench/bin/Sparbuch}
runs=${2:-20}

# shellcheck source=scripts/common.sh
source "$root/scripts/common.sh"
require_built startup "$sparbuch"

bare=$(bash "$root/bench/build_bare.sh")

# Debian's own interpreter, as for the end-to-end tests.
python=$(system_python)
export PYTHONPATH="$root/tests/support/python"  # the tests' library (testlib)
exec "$python" -B "$root/bench/startup.py" --sparbuch "$sparbuch" --bare "$bare" \
     --runs "$runs"

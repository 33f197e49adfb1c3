#!/usr/bin/env bash
# Instructions of one keystroke's recalculation, split into our code and Qt: runs bench_recalc
# under callgrind with instrumentation only around its timed writes (one batch of WRITES per
# interest mode) and hands the two profiles to callgrind_split.py.
# Usage: recalc_callgrind.sh [BENCH_RECALC [WRITES]]
# BENCH_RECALC defaults to the benchmark tree's (build/bench), WRITES to 2000.
# valgrind runs the x87 unit's 80-bit arithmetic in 64 bits: the counts are sound, the figures
# the program computes under it are not, so nothing here checks them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${1:-$root/build/bench/bench/bench_recalc}
writes=${2:-2000}

# shellcheck source=scripts/common.sh
source "$root/scripts/common.sh"
require_built recalc_callgrind "$bench"
if ! command -v valgrind >/dev/null; then
  echo "recalc_callgrind: valgrind is not installed" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One batch per mode; the counters are dumped at the end of each (profile .1 simple, .2 compound).
QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --instr-atstart=no \
  --callgrind-out-file="$work/profile" "$bench" "$writes" 1 >"$work/bench.log" 2>&1 ||
  { cat "$work/bench.log" >&2; exit 1; }
if [ ! -f "$work/profile.1" ] || [ ! -f "$work/profile.2" ]; then
  echo "recalc_callgrind: no per-mode profiles; was bench_recalc built without valgrind's" \
       "headers? Install valgrind and rebuild it." >&2
  exit 1
fi
python=$(system_python)
"$python" -B "$root/bench/callgrind_split.py" "$bench" "$writes" "$work/profile.1" "$work/profile.2"

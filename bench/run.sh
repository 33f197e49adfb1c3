#!/usr/bin/env bash
# `make bench`: installs what is missing, builds the release program with the benchmarks
# (build/bench) and runs them: the amount arithmetic, start-up time, memory and instructions,
# keystroke-to-drawn latency, the idle processor time of a field holding a long text, and the
# time and instructions of one keystroke's recalculation.
# Their figures are recorded in BENCHMARKS.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/deps.sh
# shellcheck source=scripts/common.sh
source scripts/common.sh
# The instruction counts need callgrind, which nothing else here uses.
install_missing bench valgrind
export LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8
# The release program with the benchmarks, in a tree of its own.
build_preset bench
python=$(system_python)
# The benchmark scripts drive the program with the tests' library (tests/support/python).
export PYTHONPATH="$root/tests/support/python"

echo "== Arithmetic, x87 unit: build/bench/bench/bench_calc"
build/bench/bench/bench_calc
echo "== Arithmetic, portable (GNU MPFR): build/bench/bench/bench_calc_portable"
build/bench/bench/bench_calc_portable
echo "== Arithmetic side by side (ns per call): x87 unit | portable | portable / unit"
paste -d'|' <(build/bench/bench/bench_calc | sed -n '3,$p') \
            <(build/bench/bench/bench_calc_portable | sed -n '3,$p') |
  awk -F'|' '{ n = split($1, a, " +"); m = split($2, b, " +");
               name = $1; sub(/ +[0-9.]+ +[0-9.]+ +[0-9.]+ *$/, "", name);
               printf "%-34s %10.1f %10.1f %8.2f\n", name, a[n-2], b[m-2], b[m-2] / a[n-2] }'

echo "== Start-up: bash bench/startup.sh build/bench/bin/Sparbuch 20"
bash bench/startup.sh build/bench/bin/Sparbuch 20
echo "== Start-up instructions: $python -B bench/startup_callgrind.py" \
     "--sparbuch build/bench/bin/Sparbuch --bare build/bench-bare/bare"
"$python" -B bench/startup_callgrind.py --sparbuch build/bench/bin/Sparbuch \
  --bare build/bench-bare/bare

echo "== Keystroke: bash bench/keystroke.sh build/bench/bin/Sparbuch 200"
bash bench/keystroke.sh build/bench/bin/Sparbuch 200

echo "== Idle long field: bash bench/idle_field.sh build/bench/bin/Sparbuch 1,10"
bash bench/idle_field.sh build/bench/bin/Sparbuch 1,10

echo "== Recalculation: build/bench/bench/bench_recalc"
QT_QPA_PLATFORM=offscreen build/bench/bench/bench_recalc
echo "== Recalculation instructions: bash bench/recalc_callgrind.sh" \
     "build/bench/bench/bench_recalc 2000"
bash bench/recalc_callgrind.sh build/bench/bench/bench_recalc 2000

echo "== Paste memory: build/bench/bench/bench_paste_memory 1000"
QT_QPA_PLATFORM=offscreen build/bench/bench/bench_paste_memory 1000

#!/usr/bin/env bash
# `make bench`: installs what is missing, builds the release tree and runs the benchmarks:
# the amount arithmetic, start-up time, memory and instructions, keystroke-to-drawn latency, and
# the time and instructions of one keystroke's recalculation. Their figures are recorded in
# BENCHMARKS.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/deps.sh
# The instruction counts need callgrind, which nothing else here uses.
if ! command -v valgrind >/dev/null; then
  echo "bench: installing valgrind"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    --no-install-recommends valgrind >/dev/null
fi
export LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8
bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The benchmarks are built only when asked for: this turns them on in the release tree.
cmake -S . -B build/release -DSPARBUCH_BENCH=ON >/dev/null
cmake --build build/release --parallel "$(nproc)"
python=/usr/bin/python3
[ -x "$python" ] || python=python3

echo "== Arithmetic, x87 unit: build/release/bench/bench_calc"
build/release/bench/bench_calc
echo "== Arithmetic, portable (GNU MPFR): build/release/bench/bench_calc_portable"
build/release/bench/bench_calc_portable
echo "== Arithmetic side by side (ns per call): x87 unit | portable | portable / unit"
paste -d'|' <(build/release/bench/bench_calc | sed -n '3,$p') \
            <(build/release/bench/bench_calc_portable | sed -n '3,$p') |
  awk -F'|' '{ n = split($1, a, " +"); m = split($2, b, " +");
               name = $1; sub(/ +[0-9.]+ +[0-9.]+ +[0-9.]+ *$/, "", name);
               printf "%-34s %10.1f %10.1f %8.2f\n", name, a[n-2], b[m-2], b[m-2] / a[n-2] }'

echo "== Start-up: bash bench/startup.sh build/release/bin/Sparbuch 20"
bash bench/startup.sh build/release/bin/Sparbuch 20
echo "== Start-up instructions: $python -B bench/startup_callgrind.py" \
     "--sparbuch build/release/bin/Sparbuch --bare build/bench-bare/bare"
"$python" -B bench/startup_callgrind.py --sparbuch build/release/bin/Sparbuch \
  --bare build/bench-bare/bare

echo "== Keystroke: bash bench/keystroke.sh build/release/bin/Sparbuch 200"
bash bench/keystroke.sh build/release/bin/Sparbuch 200

echo "== Recalculation: build/release/bench/bench_recalc"
QT_QPA_PLATFORM=offscreen build/release/bench/bench_recalc
echo "== Recalculation instructions: bash bench/recalc_callgrind.sh" \
     "build/release/bench/bench_recalc 2000"
bash bench/recalc_callgrind.sh build/release/bench/bench_recalc 2000

echo "== Paste memory: build/release/bench/bench_paste_memory 1000"
QT_QPA_PLATFORM=offscreen build/release/bench/bench_paste_memory 1000

#!/usr/bin/env bash
# Start-up time and peak memory of Sparbuch against a bare Qt window with the same controls
# (bench/bare, built here into build/bench-bare): startup.sh [SPARBUCH [RUNS]]
# SPARBUCH defaults to the release build, RUNS (starts of each program) to 20.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sparbuch=${1:-$root/build/release/bin/Sparbuch}
runs=${2:-20}

if [ ! -x "$sparbuch" ]; then
  echo "startup: no Sparbuch at $sparbuch; build it first:" \
       "bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo" >&2
  exit 1
fi

bare=$(bash "$root/bench/build_bare.sh")

# Debian's interpreter: the harness needs nothing beyond the standard library here, but this is
# the one the end-to-end tests use as well.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
exec "$python" -B "$root/bench/startup.py" --sparbuch "$sparbuch" --bare "$bare" \
     --runs "$runs"

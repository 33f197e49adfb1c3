#!/usr/bin/env bash
# `make bench`: installs what is missing, builds the release tree and runs the benchmarks.
# Their figures are recorded in BENCHMARKS.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/deps.sh
export LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8
bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== Start-up: bash bench/startup.sh build/release/bin/Sparbuch 20"
bash bench/startup.sh build/release/bin/Sparbuch 20

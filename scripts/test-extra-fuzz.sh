#!/usr/bin/env bash
# Fuzzes the amount-text scanner for about a minute: a clang tree (build/fuzz) with only the
# number library and the libFuzzer target, run on a copy of the seed corpus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f build/fuzz/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz "${generator[@]}" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPARBUCH_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build build/fuzz --target fuzz_zahlaustext --parallel "$(nproc)"
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp tests/calc/fuzz-corpus/* "$corpus"/
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  build/fuzz/tests/calc/fuzz_zahlaustext -max_total_time=60 -max_len=256 \
  -artifact_prefix=build/fuzz/ "$corpus"

#!/usr/bin/env bash
# Fuzzes the number code: first the line coverage of src/calc by the corpora in the tree
# (scripts/coverage.sh, at least 90 %), then each libFuzzer target for a while (20 s each unless
# SPARBUCH_FUZZ_SECONDS says otherwise) on a copy of its corpus. Inputs that reach new code are
# merged back, minimised (edge coverage only, which keeps them small), into
# tests/calc/fuzz-corpus/<target>/, so the corpora grow; commit them.
# A failing input is written to build/fuzz/<target>-crash-*.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=scripts/fuzz-common.sh
source scripts/fuzz-common.sh
seconds=${SPARBUCH_FUZZ_SECONDS:-20}

bash scripts/coverage.sh

fuzz_build build/fuzz
fuzz_locales build/fuzz-locales
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for t in "${fuzz_targets[@]}"; do
  echo "== fuzz_$t for ${seconds} s"
  mkdir -p "$work/$t" "$fuzz_corpus_dir/$t"
  cp "$fuzz_corpus_dir/$t"/* "$work/$t"/ 2>/dev/null || true
  # The separator target leaks a little in glibc on every call, which turns libFuzzer's per-input
  # leak check into a full scan each time (25 times slower); its leaks are checked on the corpus by
  # scripts/coverage.sh instead.
  leaks=1
  [ "$t" = separator ] && leaks=0
  ASAN_OPTIONS=detect_leaks=$leaks UBSAN_OPTIONS=print_stacktrace=1 \
    build/fuzz/tests/calc/fuzz_$t -max_total_time="$seconds" -max_len=256 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="build/fuzz/$t-" "$work/$t" >"$work/$t.log" 2>&1 ||
    { tail -n 60 "$work/$t.log" >&2; echo "fuzz: fuzz_$t failed" >&2; exit 1; }
  grep -m1 '^Done' "$work/$t.log" || true
  ASAN_OPTIONS=detect_leaks=0 build/fuzz/tests/calc/fuzz_$t -merge=1 -use_counters=0 \
    "$fuzz_corpus_dir/$t" "$work/$t" >"$work/$t.merge.log" 2>&1 ||
    { tail -n 30 "$work/$t.merge.log" >&2; echo "fuzz: merging fuzz_$t's corpus failed" >&2; exit 1; }
  grep -E 'MERGE-OUTER: [0-9]+ new files' "$work/$t.merge.log" || true
done

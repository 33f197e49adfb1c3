#!/usr/bin/env bash
# `make fuzz`: open-ended fuzzing that grows the corpora, never part of `make test`.
#   bash scripts/fuzz.sh [TARGET...]      (default: every target; SPARBUCH_FUZZ_SECONDS each, 300)
# Each target runs from a new random seed (libFuzzer prints it: "INFO: Seed: N"), starting from its
# corpus in the tree, which it only reads; the inputs it finds collect in build/fuzz-work/<target>.
# Afterwards those that reach code the corpus does not reach are merged, minimised (edge coverage
# only, which keeps them small), into tests/calc/fuzz-corpus/<target>/: review them and commit
# them (git add tests/calc/fuzz-corpus). A failing input stops the run and is left in
# build/fuzz/<target>-crash-*; once the fault is fixed, copy it into the target's corpus under a
# name that says what it catches, as a regression case that every `make test` replays.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=scripts/fuzz-common.sh
source scripts/fuzz-common.sh
seconds=${SPARBUCH_FUZZ_SECONDS:-300}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${fuzz_targets[@]}")
for t in "${targets[@]}"; do
  [[ " ${fuzz_targets[*]} " == *" $t "* ]] ||
    { echo "fuzz: no target '$t' (the targets: ${fuzz_targets[*]})" >&2; exit 1; }
done

fuzz_build fuzz
fuzz_locales build/fuzz-locales
for t in "${targets[@]}"; do
  bin=build/fuzz/tests/calc/fuzz_$t
  corpus=$fuzz_corpus_dir/$t
  found=build/fuzz-work/$t
  log=build/fuzz-work/$t.log
  rm -rf "$found"
  mkdir -p "$found"
  echo "== fuzz_$t for $seconds s"
  # The first folder receives the new inputs; the corpus in the tree is read only.
  ASAN_OPTIONS=detect_leaks=$(fuzz_leak_check "$t") UBSAN_OPTIONS=print_stacktrace=1 \
    "$bin" -max_total_time="$seconds" -max_len="$fuzz_max_len" -timeout=60 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/$t-" "$found" "$corpus" >"$log" 2>&1 ||
    { tail -n 60 "$log" >&2
      echo "fuzz: fuzz_$t failed; the failing input is build/fuzz/$t-crash-* ($log has the run)" >&2
      exit 1; }
  grep -m1 '^INFO: Seed:' "$log" || true
  grep -m1 '^#[0-9]*[[:space:]]*DONE' "$log" || true
  ASAN_OPTIONS=detect_leaks=0 TMPDIR="$root/build/fuzz-work" \
    "$bin" -merge=1 -use_counters=0 -max_len="$fuzz_max_len" "$corpus" "$found" \
    >"$log.merge" 2>&1 ||
    { tail -n 30 "$log.merge" >&2; echo "fuzz: merging fuzz_$t's new inputs failed" >&2; exit 1; }
  grep -E 'MERGE-OUTER: [0-9]+ new files' "$log.merge" || true
done
echo "fuzz: new inputs, if any, are in $fuzz_corpus_dir (git status shows them); commit them."

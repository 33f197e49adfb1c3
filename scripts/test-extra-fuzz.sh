#!/usr/bin/env bash
# The fuzz step of `make test`, deterministic: the same commit gives the same inputs and so the
# same verdict. First the line coverage of src/calc by the corpora in the tree (scripts/coverage.sh,
# at least 90 %); then, for each libFuzzer target, a replay of its whole corpus (every input run
# once) and a bounded number of new inputs from a fixed seed, mutated from that corpus.
# It writes nothing outside build/: the corpora in the tree are only read, the inputs found on the
# way are kept by no one, and a failing input is left in build/fuzz/ (<target>-crash-*, -leak-*,
# -timeout-*).
# Open-ended fuzzing that grows the corpora is `make fuzz` (scripts/fuzz.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=scripts/fuzz-common.sh
source scripts/fuzz-common.sh

seed=15
# Inputs per target, its corpus counted in: about 20 s of processor time each (with the sanitizers
# and the per-input leak check), some 2 minutes for the whole step on an idle two-core machine.
declare -A runs=([scanner]=300000 [amount_text]=400000 [interest]=500000 [savings_form]=120000
                 [separator]=40000)

bash scripts/coverage.sh

fuzz_build fuzz
fuzz_locales build/fuzz-locales
work=build/fuzz-gate
# fail LOG WHAT: shows the end of the log of target $t and stops the run.
fail() {
  tail -n 60 "$1" >&2
  echo "fuzz: fuzz_$t failed on $2; the failing input is build/fuzz/$t-crash-* (or -leak-*," \
    "-timeout-*); give it to build/fuzz/tests/calc/fuzz_$t to see the failure again" >&2
  exit 1
}
rm -rf "$work"
mkdir -p "$work"
for t in "${fuzz_targets[@]}"; do
  bin=build/fuzz/tests/calc/fuzz_$t
  corpus=$fuzz_corpus_dir/$t
  leaks=$(fuzz_leak_check "$t")
  echo "== fuzz_$t: replay of $(find "$corpus" -type f | wc -l) corpus inputs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$bin" -runs=0 -timeout=60 -artifact_prefix="build/fuzz/$t-" "$corpus" >"$work/$t.replay.log" 2>&1 ||
    fail "$work/$t.replay.log" "an input of its corpus"
  # The same inputs on every run: the corpus in name order (a folder is read in the file system's
  # order), no reload (the only timed step) and no comparison operands (-use_cmp=0), which take
  # in addresses that differ from run to run; the fuzz tree is built without the stack-depth
  # feature for the same reason (CMakeLists.txt).
  echo "== fuzz_$t: ${runs[$t]} runs from seed $seed"
  fuzz_seed_list "$corpus" "$work/$t.seeds"
  ASAN_OPTIONS=detect_leaks=$leaks UBSAN_OPTIONS=print_stacktrace=1 \
    "$bin" -seed="$seed" -runs="${runs[$t]}" -seed_inputs=@"$work/$t.seeds" \
    -max_len="$fuzz_max_len" -use_cmp=0 -timeout=60 -reload=0 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/$t-" >"$work/$t.log" 2>&1 ||
    fail "$work/$t.log" "an input of the seeded run"
  grep -m1 '^#[0-9]*[[:space:]]*DONE' "$work/$t.log" || true
done

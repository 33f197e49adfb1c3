#!/usr/bin/env bash
# Line coverage of the number library (src/calc) by the fuzz corpora kept in the tree: a clang tree
# with source-based coverage (build/fuzz-coverage) runs every target once over its corpus, and
# llvm-cov reports the lines of src/calc. Each input runs under ASan, UBSan and the leak check.
# Fails when the total drops below the threshold (90 %).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=scripts/fuzz-common.sh
source scripts/fuzz-common.sh
threshold=${SPARBUCH_COVERAGE_MIN:-90}

dir=build/fuzz-coverage
fuzz_build fuzz-coverage
fuzz_locales build/fuzz-locales
rm -rf "$dir/profile"
mkdir -p "$dir/profile"
objects=()
for t in "${fuzz_targets[@]}"; do
  [ -n "$(ls -A "$fuzz_corpus_dir/$t" 2>/dev/null)" ] || { echo "coverage: no corpus for $t" >&2; exit 1; }
  LLVM_PROFILE_FILE="$root/$dir/profile/$t.profraw" ASAN_OPTIONS=detect_leaks=1 \
    "$dir/tests/calc/fuzz_$t" -runs=0 -artifact_prefix="$dir/$t-" "$fuzz_corpus_dir/$t" \
    >"$dir/profile/$t.log" 2>&1 ||
    { cat "$dir/profile/$t.log" >&2; echo "coverage: fuzz_$t fails on its own corpus" >&2; exit 1; }
  objects+=(-object "$dir/tests/calc/fuzz_$t")
done
llvm-profdata merge -sparse "$dir"/profile/*.profraw -o "$dir/profile/calc.profdata"
# The five binaries share the library's code; only their own entry functions differ, which
# llvm-cov notes as "mismatched data" for the test files that are left out of the report anyway.
report=$(llvm-cov report -instr-profile="$dir/profile/calc.profdata" "${objects[@]:1}" \
  -ignore-filename-regex='/tests/' 2> >(grep -v 'mismatched data' >&2))
echo "$report"
# TOTAL  regions missed cover  functions missed executed  lines missed cover ...
lines=$(awk '$1 == "TOTAL" { print $10 }' <<<"$report" | tr -d '%')
[ -n "$lines" ] || { echo "coverage: no total in the report" >&2; exit 1; }
echo "coverage: ${lines} % of the lines of src/calc are reached by the fuzz corpora (minimum ${threshold} %)"
if awk -v l="$lines" -v m="$threshold" 'BEGIN { exit !(l < m) }'; then
  echo "coverage: below ${threshold} %" >&2
  exit 1
fi

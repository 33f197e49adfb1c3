# shellcheck shell=bash
# shellcheck disable=SC2034,SC2154  # the variables are for the sourcing scripts, which set $root

# Shared by scripts/test-extra-fuzz.sh (the gate's fuzz step), scripts/fuzz.sh (`make fuzz`) and
# scripts/coverage.sh (sourced, not run, from the root of the checkout with $root set): the
# libFuzzer targets of the number code, their corpora, and the private test locales of the
# separator target. Everything they build or write lies under build/.

# shellcheck source=scripts/common.sh
source scripts/common.sh

fuzz_targets=(scanner amount_text interest savings_form separator)
fuzz_corpus_dir=tests/calc/fuzz-corpus
# The longest input the fuzzer makes; corpus inputs are replayed whole.
fuzz_max_len=256

# Configures (once) and builds the clang tree of PRESET (fuzz, or fuzz-coverage with clang's
# source-based coverage), with only the number library and the fuzz targets: fuzz_build PRESET
fuzz_build() {
  build_preset "$1" "${fuzz_targets[@]/#/fuzz_}"
}

# Whether LeakSanitizer checks each input of a fuzzing run of TARGET (1 or 0). The separator
# target leaks a little in glibc on every call, which turns libFuzzer's per-input leak check into a
# full scan each time (25 times slower); its leaks are checked on the corpus instead (the replays
# of scripts/coverage.sh and scripts/test-extra-fuzz.sh).
fuzz_leak_check() {
  if [ "$1" = separator ]; then echo 0; else echo 1; fi
}

# Writes the inputs of corpus folder DIR (relative to the root of the checkout, where the list is
# read), in name order, as the comma-separated list that libFuzzer's -seed_inputs=@FILE reads:
# fuzz_seed_list DIR FILE. A folder given to libFuzzer is
# read in the file system's order, which differs between machines and would change which inputs
# a seeded run makes; the list fixes the order.
fuzz_seed_list() {
  local dir=$1 file=$2
  local inputs=()
  local f
  while IFS= read -r f; do
    case $f in
      *,*) echo "fuzz: the corpus file name '$f' holds a comma" >&2; return 1 ;;
    esac
    inputs+=("$dir/$f")
  done < <(LC_ALL=C ls -A "$dir")
  [ ${#inputs[@]} -gt 0 ] || { echo "fuzz: no corpus in $dir" >&2; return 1; }
  (IFS=,; printf '%s' "${inputs[*]}") >"$file"
}

# Builds the test locales of fuzz_separator into DIR (only their LC_NUMERIC matters; the other
# categories are left undefined, hence -c) and exports LOCPATH=DIR.
fuzz_locales() {
  local dir=$1
  if [ ! -f "$dir/.done" ]; then
    rm -rf "$dir"
    mkdir -p "$dir/sources"
    printf 'LC_NUMERIC\ncopy "de_DE"\nEND LC_NUMERIC\n' >"$dir/sources/de"
    printf 'LC_NUMERIC\ncopy "ps_AF"\nEND LC_NUMERIC\n' >"$dir/sources/ps"
    printf 'LC_NUMERIC\ndecimal_point "<U00B7>"\nthousands_sep ""\ngrouping -1\nEND LC_NUMERIC\n' \
      >"$dir/sources/middot"
    local entry source charmap name
    for entry in de:UTF-8:de_DE.UTF-8 de:ISO-8859-1:de_DE.ISO-8859-1 ps:UTF-8:ps_AF.UTF-8 \
                middot:ISO-8859-1:xx_MIDDOT.ISO-8859-1 middot:UTF-8:xx_MIDDOT.UTF-8; do
      IFS=: read -r source charmap name <<<"$entry"
      # Exit code 1 only reports the undefined categories; anything else is a failure.
      localedef -c -i "$dir/sources/$source" -f "$charmap" "$dir/$name" >/dev/null 2>&1 || [ $? -eq 1 ]
      [ -f "$dir/$name/LC_NUMERIC" ] || { echo "fuzz: could not build the locale $name" >&2; return 1; }
    done
    rm -rf "$dir/sources"
    touch "$dir/.done"
  fi
  export LOCPATH=$root/$dir
}

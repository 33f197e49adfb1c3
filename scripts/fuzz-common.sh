# Shared by scripts/test-extra-fuzz.sh and scripts/coverage.sh (sourced, not run): the libFuzzer
# targets of the number code, their corpora, and the private test locales of the separator target.

fuzz_targets=(scanner amount_text interest savings_form separator)
fuzz_corpus_dir=tests/calc/fuzz-corpus

# Configures (once) and builds a clang tree with only the number library and the fuzz targets:
# fuzz_build DIR [extra compile/link flags]
fuzz_build() {
  local dir=$1 flags=${2:-}
  local generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$dir" "${generator[@]}" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPARBUCH_FUZZ=ON \
      -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
  fi
  cmake --build "$dir" --parallel "$(nproc)" --target "${fuzz_targets[@]/#/fuzz_}"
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

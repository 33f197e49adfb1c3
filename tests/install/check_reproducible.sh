#!/usr/bin/env bash
# Compares the .deb files of two builds of the same source: every package of the first build is
# in the second and bit-identical to it. On a difference it shows where: diffoscope when it is
# installed, else the members of both packages with their checksums, differing lines marked.
# With the two source directories given, no file of any package of either build contains the
# directory it was built in (a build path in a binary or a debug link).
# Usage: check_reproducible.sh FIRST_OUT SECOND_OUT [FIRST_SOURCE SECOND_SOURCE]
set -euo pipefail
first=$(realpath "$1")
second=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passed=0
failed=0

# members DEB: one line per file of the package, its checksum and path, control part first.
members() {
  local deb=$1 dir
  dir=$(mktemp -d "$scratch/members.XXXXXX")
  dpkg-deb --control "$deb" "$dir/control"
  dpkg-deb --extract "$deb" "$dir/data"
  (cd "$dir" && find control data -type f -print0 | sort -z | xargs -0 sha256sum)
  (cd "$dir" && find control data -type l -printf '%p -> %l\n' | sort)
  dpkg-deb --fsys-tarfile "$deb" | tar -tvf - | sed 's/^/tar: /'
}

mapfile -t packages < <(cd "$first" && ls -- *.deb)
if [ ${#packages[@]} -eq 0 ]; then
  echo "FAIL: no .deb in $first"
  exit 1
fi
for deb in "${packages[@]}"; do
  if [ ! -f "$second/$deb" ]; then
    echo "FAIL: $deb is missing from the second build"
    failed=$((failed + 1))
  elif cmp -s "$first/$deb" "$second/$deb"; then
    echo "ok    $deb is bit-identical ($(sha256sum <"$first/$deb" | cut -c1-16))"
    passed=$((passed + 1))
  else
    echo "FAIL  $deb differs between the builds"
    failed=$((failed + 1))
    if command -v diffoscope >/dev/null; then
      diffoscope --text - "$first/$deb" "$second/$deb" || true
    else
      members "$first/$deb" >"$scratch/first.txt"
      members "$second/$deb" >"$scratch/second.txt"
      diff -u "$scratch/first.txt" "$scratch/second.txt" | sed 's/^/      /' || true
    fi
  fi
done
extra=$(cd "$second" && for deb in *.deb; do [ -f "$first/$deb" ] || echo "$deb"; done)
if [ -n "$extra" ]; then
  echo "FAIL  packages only in the second build: $extra"
  failed=$((failed + 1))
fi

# contains FILE TEXT...: whether FILE holds one of the texts, looked for also inside a gzip file
# (the manual pages, the changelog) and inside an ELF file's compressed debug sections.
contains() {
  local file=$1
  shift
  local patterns=()
  for text in "$@"; do patterns+=(-e "$text"); done
  case $(file -b --mime-type "$file") in
    application/gzip) zcat "$file" | grep -qaF "${patterns[@]}" ;;
    application/x-*executable | application/x-sharedlib | application/x-object)
      objcopy --decompress-debug-sections "$file" "$scratch/plain.elf" &&
        grep -qaF "${patterns[@]}" "$scratch/plain.elf" ;;
    *) grep -qaF "${patterns[@]}" "$file" ;;
  esac
}

if [ $# -ge 4 ]; then
  for build in "$first:$3" "$second:$4"; do
    out=${build%%:*}
    source=${build#*:}
    for deb in "$out"/*.deb; do
      dir=$(mktemp -d "$scratch/paths.XXXXXX")
      dpkg-deb --extract "$deb" "$dir"
      found=()
      while IFS= read -r -d '' file; do
        if contains "$file" "$source"; then found+=("${file#"$dir"}"); fi
      done < <(find "$dir" -type f -print0)
      if [ ${#found[@]} -eq 0 ]; then
        echo "ok    no build path in ${deb##*/} of $out"
        passed=$((passed + 1))
      else
        echo "FAIL  the build path $source is in ${deb##*/}: ${found[*]}"
        failed=$((failed + 1))
      fi
    done
  done
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# `make test-arch ARCH=...`: the same figures on each Debian architecture given ("all": amd64
# arm64 armel armhf i386 ppc64el riscv64 s390x). Sets up the cross-builds (scripts/deps-arch.sh:
# foreign architectures for dpkg, cross compilers, the architectures' MPFR and Qt, qemu-user),
# writes the answers of the differential cases on the x87 unit of this x86-64 machine, and for
# each architecture
#   - builds the number code and its tests alone (a numbers-only tree, preset ARCH; "numbers" for
#     amd64), cross-compiled and hardened for the processor,
#   - generates the German locale in the processor's byte order under build/ARCH-locale (glibc
#     reads only locale files of its own byte order; the tests find them through LOCPATH),
#   - runs the text table, x87 and calc tests and checks the million cases against the unit's
#     answers: under qemu-user, i386 directly on the x86-64 processor (qemu's x87 is not the
#     unit's); i386's own x87 unit must also write the same answers byte for byte,
#   - builds the Debian packages with dpkg-buildpackage -aARCH -Pcross,nocheck and lintian checks
#     them (SPARBUCH_ARCH_PACKAGE=no leaves this out).
# Multiarch needs the architecture's libraries at exactly the build machine's versions. Where the
# archive cannot give them (its updates for the architecture lag behind the machine's, so the
# download fails), that architecture is tested in a Debian 12 chroot of the archive's main suite
# alone, made by scripts/arch-chroot.sh, with the same answers file. Debian 12 has every
# architecture but riscv64. A summary table ends the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=scripts/common.sh
source scripts/common.sh

all=(amd64 arm64 armel armhf i386 ppc64el riscv64 s390x)
archs=("$@")
[ ${#archs[@]} -gt 0 ] || { echo "usage: test-arch.sh ARCH... | all" >&2; exit 2; }
[ "${archs[*]}" != all ] || archs=("${all[@]}")
cases=${SPARBUCH_ARCH_CASES:-1000000}
package=${SPARBUCH_ARCH_PACKAGE:-yes}

# Debian architecture: qemu-user's program ("-": run directly), byte order, readelf's machine.
describe() {
  case $1 in
    amd64) echo "- little Advanced Micro Devices X86-64" ;;
    arm64) echo "qemu-aarch64 little AArch64" ;;
    armel | armhf) echo "qemu-arm little ARM" ;;
    i386) echo "- little Intel 80386" ;;
    ppc64el) echo "qemu-ppc64le little PowerPC64" ;;
    riscv64) echo "qemu-riscv64 little RISC-V" ;;
    s390x) echo "qemu-s390x big IBM S/390" ;;
    *) echo "test-arch: '$1' is no architecture Sparbuch is built for (${all[*]})" >&2; return 1 ;;
  esac
}
for arch in "${archs[@]}"; do describe "$arch" >/dev/null; done
[ "$(dpkg --print-architecture)" = amd64 ] ||
  { echo "test-arch: the unit's answers are written on an amd64 machine" >&2; exit 1; }

deps=(bash scripts/deps-arch.sh)
[ "$package" = no ] || deps+=(--package)
# The architectures whose libraries this machine's archive cannot install at its versions.
elsewhere=()
for arch in "${archs[@]}"; do
  if ! "${deps[@]}" "$arch"; then
    [ -z "${SPARBUCH_ARCH_ANSWERS:-}" ] ||
      { echo "test-arch: $arch cannot be set up in the chroot either" >&2; exit 1; }
    echo "test-arch: $arch's libraries are not to be had at this machine's versions;" \
         "it is tested in a Debian 12 chroot"
    elsewhere+=("$arch")
  fi
done

if [ -n "${SPARBUCH_ARCH_ANSWERS:-}" ]; then
  answers=$SPARBUCH_ARCH_ANSWERS
else
  answers=build/arch-cases.txt
  echo "== x87 answers of $cases differential cases (this x86-64 processor)"
  build_preset numbers calc_cases_x87
  build/numbers/tests/calc/calc_cases_x87 write "$cases" 20261216 "$answers"
fi

# test_one ARCH: every step for one architecture; its line of the summary goes to
# build/ARCH-result.txt.
test_one() {
  local arch=$1 started=$SECONDS emulator order machine preset tree locales parts part status
  local run=() pids=() identical lastplace texts different reports checked result
  read -r emulator order machine <<<"$(describe "$arch")"
  preset=$arch
  [ "$arch" != amd64 ] || preset=numbers
  [ "$emulator" = - ] || run=("$emulator")
  tree=build/$preset

  echo "== $arch: the number code and its tests ($preset)"
  build_preset "$preset"

  echo "== $arch: the German locale, $order-endian"
  locales=build/$preset-locale
  rm -rf "$locales"
  mkdir -p "$locales"
  # localedef warns about the locale sources' own quirks (exit status 1); the files are written.
  localedef "--$order-endian" -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" || [ $? -eq 1 ]
  test -f "$locales/de_DE.UTF-8/LC_NUMERIC"

  echo "== $arch: text table, x87 and calc tests${run:+ under ${run[*]}}"
  ctest --preset "$preset" -j"$(nproc)"

  echo "== $arch: the differential check against the unit's answers"
  # One process per core, each checking every n-th case of the whole file.
  parts=$(nproc)
  rm -f "$tree"/arch-cases.check.*
  for ((part = 0; part < parts; part++)); do
    LOCPATH=$PWD/$locales "${run[@]}" "$tree/tests/calc/calc_cases_portable" \
      check "$answers" "$part" "$parts" >"$tree/arch-cases.check.$part" &
    pids+=($!)
  done
  status=0
  for ((part = 0; part < parts; part++)); do
    wait "${pids[$part]}" || status=1
  done
  cat "$tree"/arch-cases.check.*
  # The architecture's list of last-place cases, kept with its tree (the parts write theirs next
  # to the answers file).
  sort -t' ' -k3,3n "$answers".last-place.* >"$tree/arch-cases.last-place"
  rm -f "$answers".last-place.*
  # Each part's summary: "N cases: I identical, E compound cases ... (...; T of them with a
  # different text), D different".
  read -r identical lastplace texts different reports < <(
    sed -n 's/^[0-9]* cases: \([0-9]*\) identical, \([0-9]*\) compound .*; \([0-9]*\) of them .*), \([0-9]*\) different$/\1 \2 \3 \4/p' \
      "$tree"/arch-cases.check.* |
      awk '{ i += $1; l += $2; t += $3; d += $4; n++ } END { print i, l, t, d, n }')
  checked=$((identical + lastplace + different))
  if [ "$status" -ne 0 ] || [ "$reports" -ne "$parts" ] || [ "$checked" -ne "$cases" ] ||
     [ "$texts" -ne 0 ]; then
    echo "$arch: the differential check found differences" >&2
    return 1
  fi
  if [ "$arch" = i386 ]; then
    echo "== i386: its own x87 unit writes the same answers"
    "$tree/tests/calc/calc_cases_x87" write "$cases" 20261216 "$tree/arch-cases.i386.txt"
    cmp "$answers" "$tree/arch-cases.i386.txt"
  fi
  result="$arch: $identical identical, $lastplace last place, $texts texts differing"

  if [ "$package" != no ]; then
    echo "== $arch: packages (dpkg-buildpackage -a$arch -Pcross,nocheck) and lintian"
    local version out source ccache_path deb
    version=$(dpkg-parsechangelog -l debian/changelog -S Version)
    out=build/$arch-package
    rm -rf "$out"
    source=$(bash scripts/export-source.sh "$out")
    # Through ccache when it is installed (its masquerade directory holds the cross compilers).
    ccache_path=
    [ -d /usr/lib/ccache ] && command -v ccache >/dev/null && ccache_path=/usr/lib/ccache:
    (cd "$source" && PATH="$ccache_path$PATH" CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 \
       dpkg-buildpackage -a"$arch" -Pcross,nocheck -us -uc -b -J"$(nproc)" \
       >"$root/$out/build.log" 2>&1) ||
      { tail -n 60 "$out/build.log"; echo "$arch: the package build failed" >&2; return 1; }
    deb=$out/sparbuch_${version}_$arch.deb
    dpkg-deb --field "$deb" Architecture | grep -qx "$arch"
    dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/Sparbuch >"$out/Sparbuch.packaged"
    readelf -h "$out/Sparbuch.packaged" | grep -q "Machine: *$machine"
    test -f "$out/sparbuch-dbgsym_${version}_$arch.deb"
    lintian --fail-on error,warning "$out/sparbuch_${version}_$arch.changes"
    result+=", package $deb"
  fi
  echo "$result ($((SECONDS - started)) s${SPARBUCH_ARCH_ANSWERS:+, in the Debian 12 chroot})" \
    >"build/$arch-result.txt"
}

for arch in "${archs[@]}"; do
  rm -f "build/$arch-result.txt"
  if printf '%s\n' "${elsewhere[@]}" | grep -qx "$arch"; then
    continue
  fi
  test_one "$arch"
done
if [ ${#elsewhere[@]} -gt 0 ]; then
  bash scripts/arch-chroot.sh bookworm "$answers" "${elsewhere[@]}"
fi

if [ -z "${SPARBUCH_ARCH_ANSWERS:-}" ]; then
  echo "== test-arch: every architecture passed"
  for arch in "${archs[@]}"; do cat "build/$arch-result.txt"; done
fi

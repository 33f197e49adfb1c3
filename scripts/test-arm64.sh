#!/usr/bin/env bash
# `make test-arm64`: the ARM64 check. Sets up the cross-build (this adds the arm64 architecture
# to dpkg and installs the cross compiler, the arm64 MPFR and Qt, and qemu-user), writes the
# answers of the differential cases on the x87 unit, cross-builds the number library's tests and
# the differential checker, runs the tests and the check under qemu-user, and cross-builds the
# program as the arm64 Debian packages from the source package (debian/) in build/arm64-package.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/deps.sh
bash scripts/deps-arm64.sh
export LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8
cases=${SPARBUCH_ARM64_CASES:-1000000}
# shellcheck source=scripts/common.sh
source scripts/common.sh

echo "== x87 answers of $cases differential cases"
build_preset release calc_cases_x87
build/release/tests/calc/calc_cases_x87 write "$cases" 20261216 build/arm64-cases.txt

echo "== arm64 cross-build"
calc_tests=(tst_x87_fpu_portable tst_calc_faults_portable tst_calc_checked_steps_portable
            tst_calc_decimal_scaling_portable tst_calc_amount_text_portable tst_calc_interest_portable)
build_preset arm64 "${calc_tests[@]}" calc_cases_portable

echo "== arm64 calc tests under qemu-user"
ctest --preset arm64 -j"$(nproc)"

echo "== arm64 differential check under qemu-user (cases written by the x87 unit)"
# One process per core, each checking every n-th case of the whole file.
parts=$(nproc)
pids=()
for ((part = 0; part < parts; part++)); do
  qemu-aarch64 build/arm64/tests/calc/calc_cases_portable \
    check build/arm64-cases.txt "$part" "$parts" >"build/arm64-cases.check.$part" &
  pids+=($!)
done
status=0
for ((part = 0; part < parts; part++)); do
  wait "${pids[$part]}" || status=1
  cat "build/arm64-cases.check.$part"
done
[ "$status" -eq 0 ] || { echo "arm64: the differential check found differences" >&2; exit 1; }

echo "== arm64 package (dpkg-buildpackage -aarm64 -Pcross,nocheck)"
bash scripts/deps-package.sh arm64 cross,nocheck
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
rm -rf build/arm64-package
source=$(bash scripts/export-source.sh build/arm64-package)
# Through ccache when it is installed (its masquerade directory holds the cross compilers too).
ccache_path=
[ -d /usr/lib/ccache ] && command -v ccache >/dev/null && ccache_path=/usr/lib/ccache:
(cd "$source" && PATH="$ccache_path$PATH" CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 \
   dpkg-buildpackage -aarm64 -Pcross,nocheck -us -uc -b -J"$(nproc)" \
   >"$root/build/arm64-package/build.log" 2>&1) ||
  { tail -n 60 build/arm64-package/build.log; echo "arm64: the package build failed" >&2; exit 1; }
deb=build/arm64-package/sparbuch_${version}_arm64.deb
dpkg-deb --field "$deb" Architecture | grep -qx arm64
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/Sparbuch >build/arm64-package/Sparbuch.packaged
readelf -h build/arm64-package/Sparbuch.packaged | grep -q 'Machine: *AArch64'
test -f "build/arm64-package/sparbuch-dbgsym_${version}_arm64.deb"
echo "arm64 package: $deb"

#!/usr/bin/env bash
# `make test-package`: the Debian source package as a distribution builds it. Installs the
# packaging tools and the build dependencies, builds the source and binary packages twice from
# an export of the checkout (two directories, two times, umask 022 and C.UTF-8, then umask 002
# and de_DE.UTF-8) and requires bit-identical .deb files; runs lintian and the package checks on
# the first build's packages and the autopkgtest (debian/tests) against them, installed on this
# machine through autopkgtest's null runner. Everything is written under build/package-check/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/deps.sh
bash scripts/deps-package.sh

work=$root/build/package-check
rm -rf "$work"
mkdir -p "$work"
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
arch=$(dpkg --print-architecture)

step() { echo "== $1 ($(date -u +%T))"; }

step "first package build (umask 022, C.UTF-8)"
first=$(bash scripts/export-source.sh "$work/first")
(cd "$first" && umask 022 && LC_ALL=C.UTF-8 LANG=C.UTF-8 TZ=UTC \
   dpkg-buildpackage -us -uc -J"$(nproc)" >"$work/first.log" 2>&1) ||
  { tail -n 60 "$work/first.log"; echo "test-package: the first build failed" >&2; exit 1; }
grep -E '^(100% tests passed|[0-9]+% tests passed)|tests failed out of' "$work/first.log" || true

step "package checks and lintian"
bash tests/install/test_package.sh "$work/first/sparbuch_${version}_${arch}.changes" "$root"

step "autopkgtest (null runner: installs the packages on this machine)"
status=0
autopkgtest --output-dir "$work/autopkgtest" "$work/first/sparbuch_${version}_${arch}.changes" \
  -- null || status=$?
# The product leaves the machine again; what the tests needed stays installed.
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 remove -y -qq \
  sparbuch >/dev/null || true
# A failed autopkgtest fails the run at its end; the reproducibility is checked all the same.
[ "$status" -eq 0 ] || echo "test-package: the autopkgtest failed ($status)" >&2

step "second package build (umask 002, de_DE.UTF-8, another directory)"
second=$(bash scripts/export-source.sh "$work/second/elsewhere")
(cd "$second" && umask 002 && LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 TZ=Pacific/Kiritimati \
   dpkg-buildpackage -b -us -uc -J"$(nproc)" >"$work/second.log" 2>&1) ||
  { tail -n 60 "$work/second.log"; echo "test-package: the second build failed" >&2; exit 1; }

step "reproducibility"
bash tests/install/check_reproducible.sh "$work/first" "$work/second/elsewhere" "$first" "$second"
if [ "$status" -ne 0 ]; then
  echo "test-package: the autopkgtest failed ($status)" >&2
  exit 1
fi
step "done"

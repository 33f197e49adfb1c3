#!/usr/bin/env bash
# The source package as Debian's unstable builds and checks it (run by .ci/run in a fresh
# unstable chroot, see scripts/fresh-machine.sh; as root). From an export of the checkout:
#   apt-get build-dep ./ and dpkg-buildpackage -us -uc, as a packager does;
#   the package checks of tests/install/test_package.sh (lintian --pedantic with no error and no
#   warning on the source, the .changes and every binary package, the control fields, the files);
#   the autopkgtest (debian/tests) against the built packages, installed here by the null runner;
#   piuparts: the package installed, removed and purged in a clean chroot of the same release
#   (made by mmdebstrap), nothing left behind.
# Everything is written under build/source-package/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=scripts/common.sh
source scripts/common.sh
step() { echo "== source-package: $1 ($(date -u +%T))"; }

step "packaging tools"
install_missing source-package dpkg-dev lintian autopkgtest piuparts mmdebstrap python3
work=$root/build/source-package
rm -rf "$work"
mkdir -p "$work"
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
arch=$(dpkg --print-architecture)
suite=$(sed -n 's/^Suite: //p' /var/lib/apt/lists/*_InRelease 2>/dev/null | head -n 1)
source=$(bash scripts/export-source.sh "$work")
changes=$work/sparbuch_${version}_${arch}.changes

step "apt-get build-dep ./"
(cd "$source" && _apt_get build-dep -y -qq --no-install-recommends ./ >/dev/null)

step "dpkg-buildpackage -us -uc"
(cd "$source" && dpkg-buildpackage -us -uc -J"$(nproc)" >"$work/build.log" 2>&1) ||
  { tail -n 60 "$work/build.log"; echo "source-package: the build failed" >&2; exit 1; }
grep -E 'tests passed|tests failed out of' "$work/build.log" || true
# The package build keeps the compiler's warnings as warnings (a distribution's newer compiler
# may warn where the project's gate does not); they are shown here for the record.
warnings=$(grep -c 'warning:' "$work/build.log" || true)
echo "source-package: the compiler gave $warnings warnings"
grep -A3 'warning:' "$work/build.log" | head -n 60 || true

step "package checks and lintian"
bash tests/install/test_package.sh "$changes" "$root"

# The autopkgtest and piuparts both run; the check fails afterwards if either failed.
failed=()
step "autopkgtest (null runner)"
autopkgtest --output-dir "$work/autopkgtest" "$changes" -- null || failed+=("the autopkgtest ($?)")

step "piuparts (install, remove, purge in a clean ${suite:-unstable} chroot)"
# The base chroot is a minimal one of this machine's release, with this machine's apt options
# (the frozen unstable's expired Release file).
aptopts=()
# (The dump is read whole: grep -q ending first would fail the pipe.)
if apt-config dump | grep 'Acquire::Check-Valid-Until "false"' >/dev/null; then
  aptopts=(--aptopt='Acquire::Check-Valid-Until "false"')
fi
# This machine's archive, from a one-line or a deb822 sources entry.
mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
  2>/dev/null | awk '$1 == "deb" { print $2; exit } $1 == "URIs:" { print $2; exit }' || true)
mirror=${mirror:-http://deb.debian.org/debian}
mmdebstrap --variant=minbase "${aptopts[@]}" "${suite:-unstable}" "$work/piuparts-base.tar" "$mirror"
piuparts --basetgz="$work/piuparts-base.tar" --distribution="${suite:-unstable}" --mirror="$mirror" \
  --keep-sources-list --tmpdir="$work" --log-file="$work/piuparts.log" \
  "$work/sparbuch_${version}_${arch}.deb" >/dev/null || failed+=(piuparts)
tail -n 40 "$work/piuparts.log"
if [ ${#failed[@]} -gt 0 ]; then
  echo "source-package: failed: ${failed[*]}" >&2
  exit 1
fi
step "done"

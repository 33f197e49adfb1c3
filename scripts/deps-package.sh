#!/usr/bin/env bash
# Installs what building and checking the Debian package needs on Debian 12, 13 and unstable, and
# only what is missing: the packaging tools (debhelper, lintian, autopkgtest) and the Build-Depends of
# debian/control for the architecture given (default: this machine's), with the build profiles
# given. Usage: deps-package.sh [ARCH [PROFILES]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
host=${1:-$(dpkg --print-architecture)}
profiles=${2:-}

# shellcheck source=scripts/common.sh
source "$root/scripts/common.sh"
install_missing deps-package dpkg-dev debhelper lintian autopkgtest

check=(dpkg-checkbuilddeps -a "$host")
build_dep=(build-dep -y -qq --no-install-recommends -a "$host")
if [ -n "$profiles" ]; then
  check+=(-P "$profiles")
  build_dep+=(-P "$profiles")
fi
if ! (cd "$root" && "${check[@]}" debian/control) 2>/dev/null; then
  echo "deps-package: installing the build dependencies for $host${profiles:+ ($profiles)}"
  _apt_get update -qq
  (cd "$root" && _apt_get "${build_dep[@]}" ./ >/dev/null)
fi

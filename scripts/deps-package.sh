#!/usr/bin/env bash
# Installs what building and checking the Debian package needs on Debian 12, and only what is
# missing: the packaging tools (debhelper, lintian, autopkgtest) and the Build-Depends of
# debian/control for the architecture given (default: this machine's), with the build profiles
# given. Usage: deps-package.sh [ARCH [PROFILES]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
host=${1:-$(dpkg --print-architecture)}
profiles=${2:-}

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "deps-package: not root and no sudo" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
apt=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)

packages=(dpkg-dev debhelper lintian autopkgtest)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "deps-package: installing ${missing[*]}"
  "${apt[@]}" update -qq
  "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

check=(dpkg-checkbuilddeps -a "$host")
build_dep=(build-dep -y -qq --no-install-recommends -a "$host")
if [ -n "$profiles" ]; then
  check+=(-P "$profiles")
  build_dep+=(-P "$profiles")
fi
if ! (cd "$root" && "${check[@]}" debian/control) 2>/dev/null; then
  echo "deps-package: installing the build dependencies for $host${profiles:+ ($profiles)}"
  "${apt[@]}" update -qq
  (cd "$root" && "${apt[@]}" "${build_dep[@]}" ./ >/dev/null)
fi

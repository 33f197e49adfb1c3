#!/usr/bin/env bash
# Installs what the cross-build of the number code for the Debian architectures given and its
# runs need, on Debian 13 (every architecture) or Debian 12 (not riscv64): the tools of the build
# machine, each architecture in dpkg's list, Debian's cross compiler, the architecture's MPFR and
# Qt (multiarch), and qemu-user (not for i386, whose programs run directly on x86-64). With
# --package, also what dpkg-buildpackage -a needs for each. It changes the package configuration
# (foreign architectures), so only `make test-arch` calls it.
# Usage: deps-arch.sh [--package] ARCH...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/common.sh
source "$root/scripts/common.sh"

package=no
if [ "${1:-}" = --package ]; then
  package=yes
  shift
fi

# The build machine: the compilers and Qt's tools, MPFR for the x87 unit's answers, localedef's
# sources for the German locale of every byte order, and dpkg-buildflags for the hardening.
packages=(build-essential cmake ninja-build pkg-config ccache qt6-base-dev qt6-base-dev-tools
          libmpfr-dev locales dpkg-dev git)
# The GNU triplet of Debian's cross compiler for each architecture.
triplet_of() {
  case $1 in
    arm64) echo aarch64-linux-gnu ;;
    armel) echo arm-linux-gnueabi ;;
    armhf) echo arm-linux-gnueabihf ;;
    i386) echo i686-linux-gnu ;;
    ppc64el) echo powerpc64le-linux-gnu ;;
    riscv64) echo riscv64-linux-gnu ;;
    s390x) echo s390x-linux-gnu ;;
    *) echo "deps-arch: no cross-build for '$1'" >&2; return 1 ;;
  esac
}

added=no
for arch in "$@"; do
  [ "$arch" = "$(dpkg --print-architecture)" ] && continue
  triplet=$(triplet_of "$arch")
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    echo "deps-arch: adding the $arch architecture to dpkg"
    _privileged dpkg --add-architecture "$arch"
    added=yes
  fi
  packages+=("g++-$triplet" "libc6:$arch" "libmpfr-dev:$arch" "qt6-base-dev:$arch")
  [ "$arch" = i386 ] || packages+=(qemu-user)
  [ "$package" = no ] || packages+=("libgl-dev:$arch" "libxcb1-dev:$arch")
done
[ "$added" = no ] || _apt_get update -qq
install_missing deps-arch "${packages[@]}"
if [ "$package" = yes ]; then
  for arch in "$@"; do
    bash "$root/scripts/deps-package.sh" "$arch" cross,nocheck
  done
fi

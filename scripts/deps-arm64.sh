#!/usr/bin/env bash
# Installs what the arm64 cross-build and its qemu runs need on Debian 12: the arm64 architecture
# for dpkg, Debian's cross compiler, the arm64 libraries (MPFR, Qt) and qemu-user. It changes the
# package configuration (a foreign architecture), so only the arm64 check calls it.
set -euo pipefail

packages=(
  g++-aarch64-linux-gnu qemu-user
  libc6:arm64 libmpfr-dev:arm64 qt6-base-dev:arm64 libgl-dev:arm64 libxcb1-dev:arm64
)

# shellcheck source=scripts/common.sh
source "$(dirname "$0")/common.sh"
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "deps-arm64: adding the arm64 architecture to dpkg"
  _privileged dpkg --add-architecture arm64
  _apt_get update -qq
fi
install_missing deps-arm64 "${packages[@]}"

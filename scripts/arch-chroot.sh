#!/usr/bin/env bash
# Runs scripts/test-arch.sh for the architectures given in a chroot of Debian SUITE's main suite
# alone (no updates, no security archive), for architectures whose libraries the archive has
# only there at one version for the build machine and them. The chroot is made once (mmdebstrap,
# minbase) in /var/tmp/sparbuch-arch-chroot-SUITE; the checkout is bound into it at its own path,
# and the answers file of the x87 unit written outside is checked inside. Everything mounted is
# unmounted on exit. Usage: arch-chroot.sh SUITE ANSWERS ARCH...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
suite=$1
answers=$2
shift 2
# shellcheck source=scripts/common.sh
source "$root/scripts/common.sh"
install_missing arch-chroot mmdebstrap ca-certificates

dir=/var/tmp/sparbuch-arch-chroot-$suite
# A chroot still holding a mount (a run that was killed) is left alone: removing or entering it
# would reach the bound directories.
if grep -q " $dir/" /proc/self/mountinfo; then
  echo "arch-chroot: $dir still has something mounted; unmount it first" >&2
  exit 1
fi
# The foreign architectures are added inside, by scripts/deps-arch.sh.
if [ ! -f "$dir/.sparbuch-chroot" ]; then
  echo "arch-chroot: making a Debian $suite chroot in $dir"
  _privileged rm -rf "$dir"
  _privileged mmdebstrap --quiet --mode=root --variant=minbase --include=ca-certificates \
    "$suite" "$dir" "deb http://deb.debian.org/debian $suite main"
  printf '#!/bin/sh\nexit 101\n' | _privileged tee "$dir/usr/sbin/policy-rc.d" >/dev/null
  _privileged chmod +x "$dir/usr/sbin/policy-rc.d"
  _privileged touch "$dir/.sparbuch-chroot"
fi
_privileged cp /etc/resolv.conf "$dir/etc/resolv.conf"

mounted=()
unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    _privileged umount "${mounted[$i]}" || _privileged umount -l "${mounted[$i]}" || true
  done
}
trap unmount_all EXIT
for path in /proc /sys /dev /dev/pts /dev/shm "$root"; do
  _privileged mkdir -p "$dir$path"
  _privileged mount --bind "$path" "$dir$path"
  mounted+=("$dir$path")
done

case $answers in
  /*) ;;
  *) answers=$root/$answers ;;
esac
_privileged chroot "$dir" /usr/bin/env -i -C "$root" HOME=/root TERM=dumb \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  SPARBUCH_ARCH_CASES="${SPARBUCH_ARCH_CASES:-1000000}" \
  SPARBUCH_ARCH_PACKAGE="${SPARBUCH_ARCH_PACKAGE:-yes}" SPARBUCH_ARCH_ANSWERS="$answers" \
  bash scripts/test-arch.sh "$@"

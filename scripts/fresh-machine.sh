#!/usr/bin/env bash
# A fresh machine of one Debian release: a minimal chroot (mmdebstrap --variant=minbase, plus git,
# make and ca-certificates, nothing else), the checkout's HEAD cloned into /root/sparbuch inside,
# and a command run there as root, as a new user of the README would run it.
#   Usage: fresh-machine.sh RELEASE [COMMAND [ARGUMENT...]]
#     RELEASE  bookworm, trixie or sid (any suite the archive has)
#     COMMAND  run in /root/sparbuch inside the chroot (default: an interactive bash)
#   e.g. fresh-machine.sh trixie make test
#        fresh-machine.sh sid bash -c 'apt-get build-dep -y ./ && dpkg-buildpackage -us -uc'
# Runs as root (mmdebstrap, mount, chroot). /proc, /sys, /dev, /dev/pts and /dev/shm are mounted
# inside, a policy-rc.d keeps installed services from starting, and every mount is undone on
# every exit (the end of the command, an error, Ctrl+C, a kill). The chroot is then removed.
# Environment:
#   SPARBUCH_FRESH_DIR        where the chroots are made (default: build/fresh of the checkout)
#   SPARBUCH_FRESH_APT_CACHE  a directory of downloaded .deb files, one per release below it,
#                             bind-mounted as the chroot's /var/cache/apt/archives so that the next
#                             chroot of the release downloads less; "none" for none (default:
#                             build/fresh/apt-cache; one chroot of a release at a time uses it).
#                             Only downloads are kept: what is installed and configured starts
#                             from nothing every time.
#   SPARBUCH_FRESH_CCACHE     a ccache directory bind-mounted as the chroot's ccache (default:
#                             none, every build compiles from scratch)
#   SPARBUCH_FRESH_KEEP=1     keep the chroot after the run (its path is printed)
#   SPARBUCH_FRESH_REMOVE=background  remove the chroot in the background after the run (a
#                             large tree takes minutes to remove on a slow disk)
#   SPARBUCH_FRESH_MIRROR     the archive (default: http://deb.debian.org/debian)
#   SPARBUCH_FRESH_BIND       extra bind mounts, "HOST:INSIDE" separated by spaces (INSIDE is a
#                             path inside the chroot), e.g. a built package to check
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

[ $# -ge 1 ] || { echo "usage: fresh-machine.sh RELEASE [COMMAND [ARGUMENT...]]" >&2; exit 2; }
release=$1
shift
[ $# -gt 0 ] || set -- bash -i
[ "$(id -u)" -eq 0 ] || { echo "fresh-machine: runs as root (mmdebstrap, mount, chroot)" >&2; exit 1; }
# What it runs on the host, installed when missing (a fresh CI machine has none of it).
# shellcheck source=scripts/common.sh
source "$root/scripts/common.sh"
install_missing fresh-machine mmdebstrap git ca-certificates util-linux

base=${SPARBUCH_FRESH_DIR:-$root/build/fresh}
apt_cache=${SPARBUCH_FRESH_APT_CACHE:-$base/apt-cache}
mirror=${SPARBUCH_FRESH_MIRROR:-http://deb.debian.org/debian}
mkdir -p "$base"
base=$(cd "$base" && pwd)
dir=$(mktemp -d "$base/$release.XXXXXX")

mounts=() # mount points inside the chroot, in the order they were mounted
# shellcheck disable=SC2317  # run by the traps
cleanup() {
  local status=$? i
  trap - EXIT INT TERM HUP
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount --recursive "${mounts[$i]}" 2>/dev/null || umount --recursive --lazy "${mounts[$i]}" || true
  done
  # Anything still mounted below the chroot (a mount the command made inside) goes too; nothing
  # is removed while something is mounted there.
  local left
  left=$(findmnt -rn -o TARGET | grep -F "$dir/" | sort -r || true)
  if [ -n "$left" ]; then
    while IFS= read -r target; do umount --recursive --lazy "$target" || true; done <<<"$left"
  fi
  # (The mount table is read whole: a grep -q ending first would fail the pipe, and the test.)
  left=$(findmnt -rn -o TARGET | grep -F "$dir/" || true)
  if [ -n "$left" ]; then
    echo "fresh-machine: still mounted below $dir, left in place:" >&2
    echo "$left" >&2
  elif [ "${SPARBUCH_FRESH_KEEP:-0}" = 1 ]; then
    echo "fresh-machine: kept $dir"
  elif [ "${SPARBUCH_FRESH_REMOVE:-}" = background ]; then
    # Nothing is mounted there any more: the files go while the caller goes on.
    mv "$dir" "$dir.removed"
    (rm -rf --one-file-system "$dir.removed" &)
  else
    rm -rf --one-file-system "$dir"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# mount_in TARGET-INSIDE MOUNT-ARGUMENT...: mounts onto the path inside the chroot and remembers it.
mount_in() {
  local target=$dir$1
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounts+=("$target")
}

aptopts=()
case $release in
  # The archive's unstable is a frozen snapshot whose Release file has expired.
  sid | unstable) aptopts=(--aptopt='Acquire::Check-Valid-Until "false"') ;;
esac
echo "== fresh-machine: $release chroot in $dir ($(date -u +%T))"
mmdebstrap --quiet --variant=minbase --include=git,make,ca-certificates "${aptopts[@]}" \
  "$release" "$dir" "$mirror"
printf '#!/bin/sh\n# Installed services do not start inside the chroot.\nexit 101\n' >"$dir/usr/sbin/policy-rc.d"
chmod 755 "$dir/usr/sbin/policy-rc.d"
cp /etc/resolv.conf "$dir/etc/resolv.conf" 2>/dev/null || true

mount_in /proc -t proc proc
mount_in /sys --rbind /sys
mount --make-rslave "$dir/sys"
mount_in /dev --bind /dev
mount_in /dev/pts --bind /dev/pts
mount_in /dev/shm -t tmpfs -o mode=1777,nosuid,nodev tmpfs
if [ "$apt_cache" != none ]; then
  # One chroot at a time uses a release's cache (apt locks it and would not wait); another one
  # running at the same time downloads into its own.
  mkdir -p "$apt_cache/$release/partial"
  exec {cache_lock}>"$apt_cache/$release.lock"
  if flock --nonblock "$cache_lock"; then
    mount_in /var/cache/apt/archives --bind "$apt_cache/$release"
  else
    echo "== fresh-machine: the $release apt cache is in use; this chroot downloads into its own"
  fi
fi
ccache_env=()
if [ -n "${SPARBUCH_FRESH_CCACHE:-}" ]; then
  mkdir -p "$SPARBUCH_FRESH_CCACHE"
  mount_in /var/cache/sparbuch-ccache --bind "$SPARBUCH_FRESH_CCACHE"
  ccache_env=(CCACHE_DIR=/var/cache/sparbuch-ccache)
fi
for bind in ${SPARBUCH_FRESH_BIND:-}; do
  mount_in "${bind#*:}" --bind "${bind%%:*}"
done

# The clone: the checkout's HEAD, as a newcomer's `git clone` has it (changes not committed are
# not part of it).
head=$(git -C "$root" rev-parse HEAD)
git clone --quiet --no-hardlinks "$root" "$dir/root/sparbuch"
git -C "$dir/root/sparbuch" checkout --quiet --detach "$head"
echo "== fresh-machine: $release, clone of $(git -C "$root" log -1 --format='%h %s' HEAD)"

# A root login's environment, nothing of the caller's (no display, no proxy, no locale).
status=0
chroot "$dir" /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin TERM="${TERM:-dumb}" \
  "${ccache_env[@]}" /bin/bash -c 'cd /root/sparbuch && exec "$@"' fresh-machine "$@" || status=$?
echo "== fresh-machine: $release: '$*' ended with exit code $status ($(date -u +%T))"
exit "$status"

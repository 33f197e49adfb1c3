#!/usr/bin/env bash
# Installs what Sparbuch needs on Debian 12, 13 and unstable, and only what is missing: Debian
# packages through apt-get and the de_DE.UTF-8 locale.
#   deps.sh run    building the program and running it (`make run`): the build dependencies, what
#                  the program needs at run time and, when there is no display, the VNC road's
#                  server, window manager and bus
#   deps.sh [test] all of that and every test tool (`make test` and the other targets)
# The package names are the sets of scripts/common.sh.
set -euo pipefail
purpose=${1:-test}

# shellcheck source=scripts/common.sh
source "$(dirname "$0")/common.sh"
case $purpose in
  run)
    wanted=(build runtime)
    [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || wanted+=(headless)
    ;;
  test) wanted=(build runtime headless test) ;;
  *) echo "deps: unknown purpose '$purpose' (run or test)" >&2; exit 2 ;;
esac
packages=()
for set in "${wanted[@]}"; do
  read -r -a names <<<"$(package_set "$set")"
  packages+=("${names[@]}")
done
install_missing deps "${packages[@]}"
ensure_locale

#!/usr/bin/env bash
# Builds Sparbuch and starts it: in a window on a desktop, or, when there is no display, on a
# private VNC desktop on a Unix socket of its user's with a one-time password
# (scripts/sparbuch-headless).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/deps.sh run
# shellcheck source=scripts/common.sh
source scripts/common.sh
# Only the program: the tests are built by `make test`.
build_preset release Sparbuch
bin=build/release/bin/Sparbuch

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  # Under Wayland Qt picks its wayland plugin when installed, else XWayland through xcb.
  exec "$bin"
fi

echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): serving Sparbuch over VNC instead."
exec bash scripts/sparbuch-headless "$bin"

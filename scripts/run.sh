#!/usr/bin/env bash
# Builds Sparbuch and starts it: in a window on a desktop, or served over VNC on 127.0.0.1 when
# there is no display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/deps.sh
bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
bin=build/release/bin/Sparbuch

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  # Under Wayland Qt picks its wayland plugin when installed, else XWayland through xcb.
  exec "$bin"
fi

port=${SPARBUCH_VNC_PORT:-5900}
echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): serving Sparbuch over VNC on 127.0.0.1:$port; stop with Ctrl+C."
# The shim is a tool, built only when asked for: this turns the tools on in the release tree.
cmake -S . -B build/release -DSPARBUCH_TOOLS=ON >/dev/null
cmake --build build/release --target sparbuch_loopback_bind --parallel "$(nproc)"
export LD_PRELOAD="$root/build/release/lib/libsparbuch_loopback_bind.so${LD_PRELOAD:+:$LD_PRELOAD}"
exec "$bin" -platform "vnc:size=1024x768:port=$port"

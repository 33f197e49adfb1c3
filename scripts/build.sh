#!/usr/bin/env bash
# Configures and builds one build tree out of the source tree: build.sh DIR [cmake options...]
set -euo pipefail
dir=$1; shift
root=$(cd "$(dirname "$0")/.." && pwd)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$root/$dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$root/$dir" "${generator[@]}" "$@" >/dev/null
fi
cmake --build "$root/$dir" --parallel "$(nproc)"

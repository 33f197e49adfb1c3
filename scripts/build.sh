#!/usr/bin/env bash
# Configures and builds one build tree out of the source tree: build.sh DIR [cmake options...]
# Uses ccache when it is installed; paths are hashed relative to the tree, so clones in other
# folders share one cache.
set -euo pipefail
dir=$1; shift
root=$(cd "$(dirname "$0")/.." && pwd)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
fi
if [ ! -f "$root/$dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$root/$dir" "${generator[@]}" "${launcher[@]}" "$@" >/dev/null
fi
cmake --build "$root/$dir" --parallel "$(nproc)"

#!/usr/bin/env bash
# Builds the bare comparison window (bench/bare) into build/bench-bare, its own CMake project, and
# prints the path of the executable. Used by startup.sh and keystroke.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bare_dir=$root/build/bench-bare
if [ ! -f "$bare_dir/CMakeCache.txt" ]; then
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  cmake -S "$root/bench/bare" -B "$bare_dir" "${generator[@]}" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$bare_dir" >/dev/null
echo "$bare_dir/bare"

#!/usr/bin/env bash
# Fails when a C++ source is not laid out as the repository's .clang-format says; `make format`
# rewrites them. Lists every file that differs and shows the first lines of each difference.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
command -v clang-format >/dev/null || { echo "format-check: clang-format is missing" >&2; exit 1; }
status=0
while IFS= read -r -d '' file; do
  if ! clang-format --dry-run --Werror "$file" 2>/dev/null; then
    echo "format-check: $file differs from clang-format's layout:"
    diff -u "$file" <(clang-format "$file") | head -20 || true
    status=1
  fi
done < <(git ls-files -z '*.h' '*.cpp')
if [ "$status" -eq 0 ]; then
  echo "format-check: every C++ source is formatted"
fi
exit "$status"

#!/usr/bin/env bash
# The source checks that open `make test`, each over every file of its kind that git knows
# (tracked, or new and not ignored):
#   - the C++ layout of .clang-format (scripts/format-check.sh);
#   - shellcheck on every shell script: *.sh and every file whose first line names sh or bash
#     (scripts/sparbuch-headless, .ci/run, debian/tests/*), sourced helpers followed;
#   - pyflakes on every Python file: *.py and every file whose first line names python;
#   - the layers of src/: no include of a higher layer, no Qt in the number code and the texts
#     (scripts/check_layers.py).
# Reports every finding of every check, then fails if there was any.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
for tool in shellcheck pyflakes3; do
  command -v "$tool" >/dev/null || { echo "lint: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done

shell_scripts=()
python_files=()
while IFS= read -r -d '' file; do
  [ -f "$file" ] || continue
  case $file in
    *.sh) shell_scripts+=("$file"); continue ;;
    *.py) python_files+=("$file"); continue ;;
  esac
  first=$(head -n 1 "$file" 2>/dev/null | tr -d '\0') || first=
  case $first in
    '#!'*python*) python_files+=("$file") ;;
    '#!'*/sh | '#!'*/bash | '#!'*'env bash' | '#!'*'env sh') shell_scripts+=("$file") ;;
  esac
done < <(git ls-files -z --cached --others --exclude-standard)

status=0
bash scripts/format-check.sh || status=1

if shellcheck -x "${shell_scripts[@]}"; then
  echo "lint: shellcheck finds nothing in ${#shell_scripts[@]} shell scripts"
else
  status=1
fi

if pyflakes3 "${python_files[@]}"; then
  echo "lint: pyflakes finds nothing in ${#python_files[@]} Python files"
else
  status=1
fi

/usr/bin/python3 -B scripts/check_layers.py "$root" || status=1
exit "$status"

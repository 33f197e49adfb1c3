#!/usr/bin/env bash
# The whole test run: set-up, the layout check of the sources, the release build and its tests,
# then the same tests under AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer.
# The run writes nothing into the source tree outside build/: it fails when the tree differs
# afterwards from what it found (changes of the developer's own made before the run are fine).
# SPARBUCH_TEST_PARTS chooses the parts that run, of "lint release asan extra" (the default: all;
# extra is each scripts/test-extra-*.sh, the seeded fuzz run). CI runs the sanitizer build and the
# fuzz run on one release only (.ci/run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# The source tree outside build/ as git sees it: each changed, untracked or ignored path with its
# status and a hash of its content (of every file below it, for a folder), so that a run which
# changes a file that was already changed before it is noticed too.
tree_state() {
  local entry status path hash
  while IFS= read -r -d '' entry; do
    status=${entry:0:2}
    path=${entry:3}
    # A rename or copy is followed by its source path.
    case $status in R* | C*) IFS= read -r -d '' _ ;; esac
    case $path in build | build/*) continue ;; esac
    if [ -d "$path" ]; then
      hash=$(find "$path" -type f -print0 | LC_ALL=C sort -z | xargs -0r sha1sum | sha1sum)
    elif [ -e "$path" ]; then
      hash=$(sha1sum <"$path")
    else
      hash=absent
    fi
    printf '%s %s %s\n' "$status" "$path" "${hash%% *}"
  done < <(git status --porcelain=v1 -z --ignored=matching --untracked-files=normal)
}
git rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
  { echo "test: $root is no git checkout; the run checks that it leaves the tree as it was" >&2; exit 1; }
tree_before=$(tree_state)

parts=" ${SPARBUCH_TEST_PARTS:-lint release asan extra} "
for part in $parts; do
  case $part in
    lint | release | asan | extra) ;;
    *) echo "test: unknown part '$part' in SPARBUCH_TEST_PARTS (lint release asan extra)" >&2; exit 2 ;;
  esac
done
wants() { [[ $parts == *" $1 "* ]]; }
step() { echo "== $1 ($(date -u +%T))"; }

bash scripts/deps.sh
# shellcheck source=scripts/common.sh
source scripts/common.sh
export LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8

if wants lint; then
  step "source checks (clang-format, shellcheck, pyflakes, layers)"
  bash scripts/lint.sh
fi

if wants release; then
  step "release build"
  build_preset release
  ctest --preset release -j"$(nproc)"
fi

if wants asan; then
  step "sanitizer build (ASan with LeakSanitizer + UBSan)"
  # Leaks fail a test; the suppressions name only leaks inside system libraries, each with its
  # reason.
  build_preset asan
  ctest --preset asan -j"$(nproc)"
fi

if wants extra; then
  for extra in scripts/test-extra-*.sh; do
    [ -e "$extra" ] || continue
    step "$(basename "$extra" .sh)"
    bash "$extra"
  done
fi

tree_after=$(tree_state)
if [ "$tree_before" != "$tree_after" ]; then
  echo "test: the run changed the source tree outside build/ (git status and content, before" \
    "and after):" >&2
  diff <(printf '%s\n' "$tree_before") <(printf '%s\n' "$tree_after") >&2 || true
  exit 1
fi
step "source tree: as the run found it (outside build/)"

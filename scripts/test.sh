#!/usr/bin/env bash
# The whole test run: set-up, the layout check of the sources, the release build and its tests,
# then the same tests under AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/deps.sh
export LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8

echo "== source layout (clang-format)"
bash scripts/format-check.sh

echo "== release build"
bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd build/release && ctest --output-on-failure -j"$(nproc)")

echo "== sanitizer build (ASan with LeakSanitizer + UBSan)"
bash scripts/build.sh build/asan -DCMAKE_BUILD_TYPE=Debug -DSPARBUCH_SANITIZE=ON
# Leaks fail a test; the suppressions name only leaks inside system libraries, each with its reason.
(cd build/asan && ASAN_OPTIONS=detect_leaks=1 \
   LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0" \
   UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j"$(nproc)" -LE no-sanitizer)

for extra in scripts/test-extra-*.sh; do
  [ -e "$extra" ] || continue
  echo "== $(basename "$extra" .sh)"
  bash "$extra"
done

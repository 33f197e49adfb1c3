#!/usr/bin/env bash
# Copies the checkout's files as they stand (tracked and new ones, without what .gitignore
# leaves out, so no build tree) into DIR/sparbuch-VERSION, the way the source package unpacks,
# and prints that directory. Usage: export-source.sh DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
dir=$1/sparbuch-$version
rm -rf "$dir"
mkdir -p "$dir"
cd "$root"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
  tar --null -T - -cf - | tar -xf - -C "$dir"
echo "$dir"

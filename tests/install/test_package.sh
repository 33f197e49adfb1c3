#!/usr/bin/env bash
# Checks the packages of one build of the Debian source package (debian/), given by its .changes
# file: lintian reports no error and no warning on the source package, the .changes and every
# binary package (pedantic and informational tags are shown for the record); the control fields
# name the computed library dependencies, Qt's platform plugins and German translations and the
# font; the description has an extended part; the program is stripped and hardened, its debug
# symbols are in the -dbgsym package under its build ID; the manual pages in English and German,
# the copyright file and the changelog are where Debian looks for them, and the changelog's latest
# entry is the package's version.
# Usage: test_package.sh CHANGES SOURCE_DIR
set -euo pipefail
changes=$1
source=$2
out=$(dirname "$changes")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
expect() { # expect WHAT-FAILED COMMAND...: counts the command's result
  local what=$1
  shift
  if "$@"; then pass; else fail "$what"; fi
}

[ -f "$changes" ] || { echo "FAIL: no $changes"; exit 1; }
arch=$(sed -n 's/^Architecture: //p' "$changes" | tr ' ' '\n' | grep -vx -e source -e all | head -n 1)
deb=$(find "$out" -maxdepth 1 -name "sparbuch_*_$arch.deb")
ddeb=$(find "$out" -maxdepth 1 -name "sparbuch-dbgsym_*_$arch.deb")
[ -n "$deb" ] || { echo "FAIL: no sparbuch_*_$arch.deb"; ls "$out"; exit 1; }
expect "no sparbuch-dbgsym_*_$arch.deb with the debug symbols" test -n "$ddeb"
expect "the .changes does not list the source package" grep -q '^Architecture:.*\bsource\b' "$changes"
for listed in "$deb" "$ddeb"; do
  expect "the .changes does not list ${listed##*/}" grep -qF " ${listed##*/}" "$changes"
done

# lintian on the .changes checks it, the source package and every binary package it lists. Every
# E: and W: line fails the test (I:, P: and N: lines are shown for the record). Its exit code is 0
# when clean, 2 when a tag of those levels shows, anything else when it could not run.
status=0
lintian --fail-on error,warning --display-info --pedantic --tag-display-limit 0 "$changes" \
  >"$work/lintian.log" 2>&1 || status=$?
cat "$work/lintian.log"
if [ "$status" -eq 0 ] && ! grep -qE '^[EW]: ' "$work/lintian.log"; then
  pass
else
  fail "lintian reports errors or warnings, or did not run (exit code $status)"
fi

# shellcheck source=scripts/common.sh
source "$source/scripts/common.sh"
field() { dpkg-deb --field "$deb" "$1"; }
# Package names of a relation field, one a line, without versions.
names() { field "$1" | sed 's/[,|]/\n/g' | sed 's/^ *//; s/[ (].*//'; }
# Qt's library packages by this release's names (libqt6core6t64 on Debian 13).
qt_libraries=()
for library in libqt6widgets6 libqt6gui6 libqt6core6; do
  qt_libraries+=("$(available_package "${library}t64" "$library")")
done
for needed in qt6-qpa-plugins qt6-translations-l10n fonts-liberation2 \
              "${qt_libraries[@]}" libc6 libstdc++6; do
  expect "Depends lacks $needed: $(field Depends)" grep -qx "$needed" <(names Depends)
done
expect "Recommends lacks qt6-wayland: $(field Recommends)" grep -qx qt6-wayland <(names Recommends)
for suggested in tigervnc-standalone-server tigervnc-tools openbox dbus-daemon; do
  expect "Suggests lacks $suggested: $(field Suggests)" grep -qx "$suggested" <(names Suggests)
done
extended=$(field Description | tail -n +2 | grep -c '[[:alpha:]]' || true)
expect "the description has no extended part ($extended lines)" test "$extended" -ge 3

root=$work/root
dpkg-deb --extract "$deb" "$root"
bin=$root/usr/bin/Sparbuch
if readelf -WS "$bin" | grep -qE '\.symtab|\.debug_'; then
  fail "usr/bin/Sparbuch is not stripped"
else
  pass
fi
expect "usr/bin/sparbuch-headless missing" test -x "$root/usr/bin/sparbuch-headless"
for page in Sparbuch sparbuch-headless; do
  title=$(echo "$page" | tr '[:lower:]' '[:upper:]' | sed 's/-/\\\\-/')
  for dir in man1 de/man1; do
    gz=$root/usr/share/man/$dir/$page.1.gz
    if gzip -t "$gz" 2>/dev/null && zcat "$gz" | grep -q "^\.TH $title 1 "; then
      pass
    else
      fail "no manual page $page(1) in usr/share/man/$dir"
    fi
  done
done
expect "the German page of Sparbuch is not German" \
  grep -q '^\.SH BESCHREIBUNG' <(zcat "$root/usr/share/man/de/man1/Sparbuch.1.gz")
doc=$root/usr/share/doc/sparbuch
format='Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/'
expect "copyright is not in the machine-readable format" grep -qx "$format" <(head -n 1 "$doc/copyright")
latest=$(zcat "$doc/changelog.gz" | head -n 1 | sed -n 's/^sparbuch (\([^)]*\)).*/\1/p')
expect "the changelog's latest entry ($latest) is not the package version $(field Version)" \
  test "$latest" = "$(field Version)"

# The debug symbols of the shipped program, found by its build ID.
id=$(readelf -Wn "$bin" | sed -n 's/.*Build ID: \([0-9a-f]*\).*/\1/p')
[ -z "$ddeb" ] || dpkg-deb --contents "$ddeb" >"$work/dbgsym.txt"
if [ -n "$id" ] && [ -n "$ddeb" ] &&
   grep -q "usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" "$work/dbgsym.txt"; then
  pass
else
  fail "the dbgsym package has no debug file for build ID '$id'"
fi

expect "the shipped program is not hardened" env PYTHONPATH="$source/tests/support/python" \
  /usr/bin/python3 -B "$source/tests/install/test_hardening.py" "$bin"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

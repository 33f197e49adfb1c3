#!/usr/bin/env bash
# Installs the build into a scratch root with DESTDIR and checks that every file lands where the
# desktop looks for it, and that the desktop entry and the AppStream metainfo validate.
# Usage: test_install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null

passed=0
failed=0
check() {
  if [ -e "$root$1" ]; then passed=$((passed + 1)); else echo "FAIL: missing $1"; failed=$((failed + 1)); fi
}
check /usr/bin/Sparbuch
check /usr/bin/sparbuch-headless
check /usr/share/man/man1/Sparbuch.1.gz
check /usr/share/man/man1/sparbuch-headless.1.gz
check /usr/share/man/de/man1/Sparbuch.1.gz
check /usr/share/man/de/man1/sparbuch-headless.1.gz
check /usr/share/doc/sparbuch/copyright
check /usr/share/doc/sparbuch/changelog.gz
check /usr/share/applications/de.sparbuch.Sparbuch.desktop
check /usr/share/metainfo/de.sparbuch.Sparbuch.metainfo.xml
check /usr/share/icons/hicolor/32x32/apps/de.sparbuch.Sparbuch.png
check /usr/share/icons/hicolor/scalable/apps/de.sparbuch.Sparbuch.svg

for program in Sparbuch sparbuch-headless; do
  if [ -x "$root/usr/bin/$program" ]; then passed=$((passed + 1)); else echo "FAIL: $program not executable"; failed=$((failed + 1)); fi
done

# The icon named by the desktop entry is the one installed, and the entry starts the binary.
desktop=$root/usr/share/applications/de.sparbuch.Sparbuch.desktop
if grep -qx 'Icon=de.sparbuch.Sparbuch' "$desktop" && grep -qx 'Exec=Sparbuch' "$desktop" &&
   grep -qx 'Categories=Office;Finance;' "$desktop"; then
  passed=$((passed + 1))
else
  echo "FAIL: desktop entry does not name the icon, the binary and the categories"; failed=$((failed + 1))
fi
# The validators are installed by scripts/deps.sh; a missing one is a failure, not a skip.
if desktop-file-validate "$desktop"; then passed=$((passed + 1)); else echo "FAIL: desktop-file-validate rejects the desktop entry"; failed=$((failed + 1)); fi
if appstreamcli validate --no-net "$root/usr/share/metainfo/de.sparbuch.Sparbuch.metainfo.xml" >/dev/null; then
  passed=$((passed + 1))
else
  echo "FAIL: appstreamcli rejects the metainfo"; failed=$((failed + 1))
fi
# The copyright file installed is the source package's own.
if cmp -s "$source/debian/copyright" "$root/usr/share/doc/sparbuch/copyright"; then
  passed=$((passed + 1))
else
  echo "FAIL: the installed copyright file differs from debian/copyright"; failed=$((failed + 1))
fi
# No run path: an empty entry would make the dynamic linker search the current directory.
if readelf -d "$root/usr/bin/Sparbuch" | grep -qE 'RPATH|RUNPATH'; then
  echo "FAIL: the installed program has a run path"; failed=$((failed + 1))
else
  passed=$((passed + 1))
fi
# The 32 x 32 icon really is 32 x 32 (PNG header: width and height at bytes 16..23).
size=$(od -An -tu1 -j16 -N8 "$root/usr/share/icons/hicolor/32x32/apps/de.sparbuch.Sparbuch.png" | tr -s ' ')
if [ "$size" = " 0 0 0 32 0 0 0 32" ]; then passed=$((passed + 1)); else echo "FAIL: icon size $size"; failed=$((failed + 1)); fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

# shellcheck shell=bash
# Sourced by the scripts of the checkout (not run): the set-up every entry point shares.
#   install_missing WHO PACKAGE...   apt-get installs the Debian packages not yet installed
#   ensure_locale                    generates de_DE.UTF-8 when it is missing
#   build_preset PRESET [TARGET...]  configures (once) and builds a tree of CMakePresets.json
#   package_set SET                  the Debian packages of one purpose (below)
#   available_package CANDIDATE...   the first of the names that this release has
# Set-up runs as root or through sudo; what is already there is left alone.

# The Debian packages by purpose. Every name exists on Debian 12, 13 and unstable: the tools
# unversioned (clang, llvm, libclang-rt-dev), each command by its own package (pyflakes3).
#   build     compiling and configuring the release tree (python3: the tests' interpreter that
#             CMake looks up; the Wayland client library, its protocol scanner and xkbcommon: the
#             Wayland road's virtual keyboard, configured with the tree)
#   runtime   what the program needs when it runs: Qt's platform plugins, translations, fonts
#   headless  the VNC road of `make run` on a machine without a display (scripts/sparbuch-headless)
#   test      the test tools: private X servers, AT-SPI and Orca, the sanitizer and fuzzer
#             compilers, the source checks, the validators of the installed files, the Wayland
#             road's headless compositors (sway, weston, XWayland, Qt's wayland plugin, screenshots,
#             xhost for sway's XWayland, Pango to measure captions)
package_set() {
  case $1 in
    build)
      echo build-essential cmake ninja-build pkg-config ccache qt6-base-dev qt6-base-dev-tools \
        libgl-dev libxcb1-dev libmpfr-dev locales python3 \
        libwayland-dev libwayland-bin libxkbcommon-dev
      ;;
    runtime) echo qt6-qpa-plugins qt6-translations-l10n fonts-dejavu-core fonts-liberation2 ;;
    headless) echo tigervnc-standalone-server tigervnc-tools openbox dbus dbus-daemon ;;
    test)
      echo xvfb xauth x11-utils xdotool libxdamage1 dbus-x11 at-spi2-core python3-pyatspi \
        gir1.2-atspi-2.0 python3-gi orca clang libclang-rt-dev llvm clang-format shellcheck \
        pyflakes3 python3-cryptography appstream desktop-file-utils dpkg-dev lintian \
        sway weston xwayland qt6-wayland grim x11-xserver-utils gir1.2-pango-1.0
      ;;
    *)
      echo "setup: no package set $1" >&2
      return 1
      ;;
  esac
}

# available_package CANDIDATE...: where a library's package is named differently between releases
# (Debian 13 renamed many for the 64-bit time_t: libqt6core6t64 for libqt6core6), the name this
# machine's release uses: the installed one, else the first the archive offers.
available_package() {
  local name
  for name in "$@"; do
    if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed'; then
      echo "$name"
      return 0
    fi
  done
  for name in "$@"; do
    if [ -n "$(apt-cache show --no-all-versions "$name" 2>/dev/null)" ]; then
      echo "$name"
      return 0
    fi
  done
  echo "setup: this release has none of $*" >&2
  return 1
}

# The command that runs apt-get and friends with the rights they need: nothing as root, sudo
# otherwise. Fails with the list of what is wanted when neither is possible.
_privileged() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    echo "setup: not root and no sudo; run as root: $*" >&2
    return 1
  fi
}

# apt-get, non-interactive, waiting for a lock another apt-get holds instead of failing on it.
_apt_get() {
  _privileged env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"
}

# install_missing WHO PACKAGE...: WHO names the caller in what it prints. Package names may carry
# an architecture (libc6:arm64).
install_missing() {
  local who=$1
  shift
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "$who: installing ${missing[*]}"
  _apt_get update -qq
  _apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# The German locale that the tests and the program's figures are checked in.
ensure_locale() {
  locale -a 2>/dev/null | grep -qix 'de_DE.utf8' && return 0
  echo "setup: generating the de_DE.UTF-8 locale"
  if [ -f /etc/locale.gen ] && grep -q '^# *de_DE.UTF-8 UTF-8' /etc/locale.gen; then
    _privileged sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  elif ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | _privileged tee -a /etc/locale.gen >/dev/null
  fi
  _privileged locale-gen >/dev/null
}

# Compiles through ccache when it is installed. Paths are hashed relative to the checkout, so
# clones in other folders share one cache. CMake takes the launcher from the environment when it
# configures a tree; ccache reads the rest when it compiles.
use_ccache() {
  command -v ccache >/dev/null || return 0
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR=${1:-$PWD} CCACHE_NOHASHDIR=1
}

# build_preset PRESET [TARGET...]: the tree build/PRESET of CMakePresets.json, configured when it
# has no cache yet, then built (every target, or those named). Runs from the checkout's root.
build_preset() {
  local preset=$1
  shift
  use_ccache "$PWD"
  [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
  local targets=()
  [ $# -eq 0 ] || targets=(--target "$@")
  cmake --build --preset "$preset" --parallel "$(nproc)" "${targets[@]}"
}

# require_built WHO FILE: fails, saying how to build it, when the benchmark tree's FILE is not
# there.
require_built() {
  [ -x "$2" ] && return 0
  echo "$1: no $2; build it first: cmake --preset bench && cmake --build --preset bench" >&2
  return 1
}

# Debian's own interpreter, the one the end-to-end tests and benchmarks run on (they need only
# its standard library and the Debian packages of package_set test).
system_python() {
  if [ -x /usr/bin/python3 ]; then echo /usr/bin/python3; else echo python3; fi
}

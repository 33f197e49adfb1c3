# shellcheck shell=bash
# Sourced by the scripts of the checkout (not run): the set-up every entry point shares.
#   install_missing WHO PACKAGE...   apt-get installs the Debian packages not yet installed
#   ensure_locale                    generates de_DE.UTF-8 when it is missing
#   build_preset PRESET [TARGET...]  configures (once) and builds a tree of CMakePresets.json
# Set-up runs as root or through sudo; what is already there is left alone.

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
# its standard library and the Debian packages of deps.sh).
system_python() {
  if [ -x /usr/bin/python3 ]; then echo /usr/bin/python3; else echo python3; fi
}

#!/usr/bin/env bash
# Installs what building, running and testing Sparbuch needs on Debian 12, and only what is
# missing: Debian packages through apt-get and the de_DE.UTF-8 locale.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libxcb1-dev
  fonts-dejavu-core fonts-liberation2 locales qt6-translations-l10n
  xvfb xauth x11-utils xdotool libxdamage1
  dbus dbus-x11 at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  orca
  clang libclang-rt-14-dev llvm-14 clang-format shellcheck python3-pyflakes
  appstream desktop-file-utils
  tigervnc-standalone-server tigervnc-tools python3-cryptography openbox
  dpkg-dev lintian
  libmpfr-dev
  # The Wayland road (tests/wayland): headless compositors, XWayland, Qt's wayland plugin, the
  # virtual keyboard client's build (wayland-scanner, xkbcommon), screenshots, xhost for sway's
  # XWayland, Pango through GObject introspection to measure captions.
  sway weston xwayland qt6-wayland libwayland-dev libwayland-bin libxkbcommon-dev grim
  x11-xserver-utils gir1.2-pango-1.0
)

# shellcheck source=scripts/common.sh
source "$(dirname "$0")/common.sh"
install_missing deps "${packages[@]}"
ensure_locale

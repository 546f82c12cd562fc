#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, only what is missing.
#   tools/install-deps.sh [--checks]
set -euo pipefail

PACKAGES=(
  # the build
  build-essential cmake pkg-config lld ccache
  qtbase5-dev qtmultimedia5-dev libqt5websockets5-dev libqt5svg5-dev
  qttools5-dev qttools5-dev-tools
  libhidapi-dev libcurl4-openssl-dev libssl-dev libx11-dev libx11-xcb-dev libxtst-dev libxfixes-dev libudev-dev
  # loaded or used at run time by the program and its tests: the SQLite
  # driver, Qt's audio plugins, OpenCC (opened by name, with its data), and
  # GStreamer behind QMediaPlayer
  libqt5sql5-sqlite libqt5multimedia5-plugins libopencc1.1
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-pulseaudio
  # the fonts that stand in for the Windows ones the forms name (program and
  # pictures): Lato for Segoe UI, Noto Sans CJK for Microsoft YaHei and the
  # CJK texts, WenQuanYi as the last fallback
  fonts-lato fonts-noto-cjk fonts-wqy-microhei
  # the country flags the picture generator draws (public domain)
  iso-flags-svg
  # the tests and benchmarks: a display, a tray host, a sound server with
  # speech to play into it, input and tool programs, the SBC reference
  xvfb xauth trayer
  pulseaudio pulseaudio-utils espeak-ng sox
  xdotool x11-utils sqlite3 openssl libsbc-dev
  # a private accessibility bus, where other programs report their caret
  at-spi2-core
  # the signature check of downloaded installers (program and tests)
  osslsigncode
)
# --checks: the sanitizer build and the fuzz targets (tools/sanitize.sh,
# tools/fuzz.sh) need clang and its runtime libraries, the layout check
# (tools/check-format.sh) clang-format.
if [ "${1:-}" = "--checks" ]; then
  PACKAGES+=(clang libclang-rt-14-dev clang-format)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, only what is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git
  qtbase5-dev qtmultimedia5-dev libqt5multimedia5-plugins libqt5websockets5-dev libqt5svg5-dev
  libqt5sql5-sqlite qttools5-dev qttools5-dev-tools
  libhidapi-dev libcurl4-openssl-dev libopencc-dev libopencc1.1 opencc libssl-dev openssl
  libx11-dev libxtst-dev libxi-dev libudev-dev
  xvfb xauth fonts-wqy-microhei
  pulseaudio pulseaudio-utils gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-pulseaudio
  espeak-ng sox xdotool trayer libsbc-dev sqlite3
)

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

#!/usr/bin/env bash
# Installs the Debian 12 packages a purpose needs, only those missing.
#   tools/install-deps.sh [--headless] [--tests] [--checks]
# Without options: what building and running the program need (tools/run.sh).
# --headless adds a display of its own for a machine without one (Xvfb, a
# tray host, a VNC server to look at it). --tests adds that and what the
# tests and benchmarks need (tools/test.sh); --checks adds that and the
# sanitizer, fuzz and layout checks (.ci/run).
set -euo pipefail

PACKAGES=(
  # the build
  build-essential cmake pkg-config lld ccache
  qtbase5-dev qtmultimedia5-dev libqt5websockets5-dev libqt5svg5-dev libqt5x11extras5-dev
  qttools5-dev qttools5-dev-tools
  libhidapi-dev libcurl4-openssl-dev libssl-dev libx11-dev libx11-xcb-dev libxtst-dev libxfixes-dev libudev-dev
  # the country flags the picture generator draws (public domain)
  iso-flags-svg
  # loaded or used at run time: the SQLite driver, Qt's audio plugins (the
  # sound server's client library comes with them), OpenCC (opened by name,
  # with its data), and GStreamer behind QMediaPlayer
  libqt5sql5-sqlite libqt5multimedia5-plugins libopencc1.1
  # the desktop's opener, which files, folders and web addresses go to
  xdg-utils
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-pulseaudio
  # the fonts that stand in for the Windows ones the forms name (program and
  # pictures): Lato for Segoe UI, Noto Sans CJK for Microsoft YaHei and the
  # CJK texts, WenQuanYi as the last fallback
  fonts-lato fonts-noto-cjk fonts-wqy-microhei
  # the signature check of downloaded installers
  osslsigncode
  # lsusb, which tells a real receiver's ids
  usbutils
)

# Without a desktop: a display, a tray host on it, xwininfo and a VNC server
# to look at it.
HEADLESS_PACKAGES=(xvfb xauth trayer x11-utils x11vnc)

# The test packages: what the tests and benchmarks use besides the above.
TEST_PACKAGES=(
  # a sound server with speech to play into it, input and tool programs,
  # the SBC reference
  pulseaudio pulseaudio-utils espeak-ng sox
  xdotool sqlite3 openssl libsbc-dev
  # a private accessibility bus, where other programs report their caret,
  # a browser whose password fields offer their selection, and GTK 3 for
  # Python for a GTK password entry
  at-spi2-core chromium python3-gi gir1.2-gtk-3.0
  # a real desktop for the end-to-end runs, the focus and the selection
  # tests: two window managers, a terminal and a GTK editor nobody here
  # wrote, the clipboard tool that reads the editor back, and python3 for
  # the small readers run in them
  openbox xfwm4 mousepad xterm xclip python3
  # a compositing manager beside openbox, for what the screen shows of the
  # translucent windows with and without one
  xcompmgr
  # an X input method with its XIM front end, on a session bus of its own,
  # and a Chinese engine that composes typed letters; fcitx5 beside it, as
  # Chinese desktops install it, which the bus starts on demand, and
  # dbus-send to ask that bus who owns a name
  ibus ibus-libpinyin dbus-daemon dbus-bin fcitx5
)

# The sanitizer build and the fuzz targets (tools/sanitize.sh, tools/fuzz.sh)
# need clang and its runtime libraries, the layout check (tools/check-format.sh)
# clang-format.
CHECK_PACKAGES=(clang libclang-rt-14-dev clang-format)

headless=0
tests=0
checks=0
for option in "$@"; do
  case $option in
    --headless) headless=1 ;;
    --tests) headless=1 tests=1 ;;
    --checks) headless=1 tests=1 checks=1 ;;
    *) echo "usage: tools/install-deps.sh [--headless] [--tests] [--checks]" >&2; exit 2 ;;
  esac
done
[ "$headless" = 1 ] && PACKAGES+=("${HEADLESS_PACKAGES[@]}")
[ "$tests" = 1 ] && PACKAGES+=("${TEST_PACKAGES[@]}")
[ "$checks" = 1 ] && PACKAGES+=("${CHECK_PACKAGES[@]}")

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

#!/usr/bin/env bash
# tools/install-deps.sh by purpose, on a machine with nothing installed yet:
# tools/run.sh's install brings what building and running need and none of
# the tests' tools (no sound server of its own on a user's desktop), a
# display of its own adds Xvfb, a tray host and a VNC server, the tests' and
# CI's purposes add the rest. The package tools are stand-ins that write
# down what they were asked; nothing is installed, nothing runs as root.
#   install-deps-test.sh <source dir>
set -euo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
cat >"$work/bin/apt-get" <<'EOF'
#!/bin/sh
[ "$1" = install ] || exit 0
for a in "$@"; do
  case $a in install | -*) ;; *) echo "$a" ;; esac
done >"$APT_RECORD"
EOF
chmod +x "$work/bin/"*

packages() {
  APT_RECORD=$work/record PATH="$work/bin:$PATH" "$src/tools/install-deps.sh" "$@" >/dev/null
  sort "$work/record"
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
has() { grep -qx -- "$2" <<<"$1"; }
# within <smaller> <larger>: every package of the first in the second.
within() { [ -z "$(comm -23 <(echo "$1") <(echo "$2"))" ]; }

run=$(packages)
headless=$(packages --headless)
tests=$(packages --tests)
checks=$(packages --checks)

for p in qtbase5-dev libqt5multimedia5-plugins libqt5sql5-sqlite libopencc1.1 osslsigncode usbutils; do
  has "$run" "$p" || fail "building and running miss $p"
done
for p in pulseaudio pulseaudio-utils espeak-ng sox xdotool libsbc-dev xvfb trayer x11vnc clang; do
  has "$run" "$p" && fail "building and running install $p"
done
for p in xvfb xauth trayer x11-utils x11vnc; do
  has "$headless" "$p" || fail "a display of its own misses $p"
done
has "$headless" pulseaudio && fail "a display of its own installs a sound server"
for p in pulseaudio espeak-ng sox xdotool libsbc-dev at-spi2-core; do
  has "$tests" "$p" || fail "the tests miss $p"
done
for p in clang libclang-rt-14-dev clang-format; do
  has "$checks" "$p" || fail "the checks miss $p"
done
within "$run" "$headless" || fail "a display of its own drops packages of the run"
within "$headless" "$tests" || fail "the tests drop packages of the headless run"
within "$tests" "$checks" || fail "the checks drop packages of the tests"
if "$src/tools/install-deps.sh" --bogus >/dev/null 2>&1; then fail "an unknown option was taken"; fi
echo "install-deps.sh: each purpose installs its own packages"

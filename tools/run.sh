#!/usr/bin/env bash
# Installs what is missing, builds and starts the program. Without a desktop
# session it runs under Xvfb (the window and tray are then invisible).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/src/VoxmiraIntl "$@"
else
  echo "No display found: starting under Xvfb." >&2
  exec xvfb-run -a -s "-screen 0 1280x800x24" build/src/VoxmiraIntl "$@"
fi

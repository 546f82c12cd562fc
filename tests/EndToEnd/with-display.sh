#!/bin/sh
# Runs a command on an X display of its own: Xvfb picks a free display
# number itself (-displayfd), so runs side by side never race for one.
set -eu
dir=$(mktemp -d /tmp/voxmira-e2e.XXXXXX)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$dir"' EXIT INT TERM
mkfifo "$dir/fd"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$dir/fd" 2>"$dir/xvfb.log" &
xvfb=$!
read -r display <"$dir/fd" || { cat "$dir/xvfb.log" >&2; exit 1; }
DISPLAY=":$display" "$@"

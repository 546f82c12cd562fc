#!/usr/bin/env bash
# Configures and builds into build/ (or VOXMIRA_BUILD_DIR). Extra arguments
# go to CMake; leading "--target NAME" pairs build only those targets (and
# what they need). A leading --program configures only what the program
# needs, without the tests and benchmarks (their packages may be missing),
# and builds the program and the receiver simulator unless targets are named.
# Compiles through ccache where it is installed (tools/compiler-cache.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VOXMIRA_BUILD_DIR:-build}
options=()
if [ "${1:-}" = "--program" ]; then
  options=(-DVOXMIRA_BUILD_TESTS=OFF -DVOXMIRA_BUILD_BENCH=OFF)
  shift
fi
targets=()
while [ "${1:-}" = "--target" ] && [ $# -ge 2 ]; do
  targets+=(--target "$2")
  shift 2
done
if [ ${#options[@]} -gt 0 ] && [ ${#targets[@]} -eq 0 ]; then
  targets=(--target VoxmiraIntl --target voxmira-receiver-sim)
fi
. tools/compiler-cache.sh
# CMake's progress stays out of sight; on a failure it is shown, since the
# reason (a package not found, and which) is among it.
mkdir -p "$build"
log=$build/configure.log
if ! cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "${options[@]}" "$@" >"$log" 2>&1; then
  cat "$log" >&2
  echo "Configuring failed (the reason is above; the whole output is in $log)." >&2
  exit 1
fi
# its warnings, which went to the log with the rest
grep -A8 '^CMake Warning' "$log" >&2 || true
cmake --build "$build" -j"$(nproc)" "${targets[@]}"

#!/usr/bin/env bash
# Configures and builds into build/. Extra arguments go to CMake; leading
# "--target NAME" pairs build only those targets (and what they need).
# Compiles through ccache where it is installed (tools/compiler-cache.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
targets=()
while [ "${1:-}" = "--target" ] && [ $# -ge 2 ]; do
  targets+=(--target "$2")
  shift 2
done
. tools/compiler-cache.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
cmake --build build -j"$(nproc)" "${targets[@]}"

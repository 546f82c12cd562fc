#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every
# test headless. Offscreen tests need nothing; the X11 ones get Xvfb. It also
# installs the clone's git hooks (tools/install-hooks.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh --tests
tools/install-hooks.sh
# the tests and benchmarks back on where tools/run.sh configured without them
tools/build.sh -DVOXMIRA_WERROR=ON -DVOXMIRA_BUILD_TESTS=ON -DVOXMIRA_BUILD_BENCH=ON
cd "${VOXMIRA_BUILD_DIR:-build}"
exec xvfb-run -a -s "-screen 0 1280x800x24" \
  ctest --output-on-failure -j"$(nproc)" --timeout 300 "$@"

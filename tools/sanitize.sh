#!/usr/bin/env bash
# Builds into build-san/ with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang, -O1 -g, the fuzz targets included) and runs the whole test suite
# there with leak detection on. The normal build/ is left alone.
#   VOXMIRA_SAN_JOBS   parallel compile and test jobs (default: nproc)
#   VOXMIRA_SANITIZE   sanitizers (default: address,undefined)
#   tools/sanitize.sh [ctest arguments...]
#   tools/sanitize.sh --build-only <target...>   (used by tools/fuzz.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${VOXMIRA_SAN_JOBS:-$(nproc)}
dir=${VOXMIRA_SAN_DIR:-build-san}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g" \
  -DVOXMIRA_WERROR=ON -DVOXMIRA_SANITIZE="${VOXMIRA_SANITIZE:-address,undefined}" \
  -DVOXMIRA_FUZZ=ON -DVOXMIRA_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
if [ "${1:-}" = "--build-only" ]; then
  # tools/fuzz.sh: only the named targets
  shift
  targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  exec cmake --build "$dir" -j"$jobs" "${targets[@]}"
fi
cmake --build "$dir" -j"$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:fast_unwind_on_malloc=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/sanitizer/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Full stacks through Qt, so a leak inside its plugins matches a suppression.
# Instrumented code runs a few times slower; tests scale their waits by this.
export VOXMIRA_TEST_TIME_FACTOR=${VOXMIRA_TEST_TIME_FACTOR:-3}
# Checks that measure speed or pacing, or need the sound server's timing,
# do not hold in an instrumented build; they run in the normal build only.
# VOXMIRA_SAN_EXCLUDE= runs them here too.
exclude=${VOXMIRA_SAN_EXCLUDE-'^(tst_x11typing|tst_recordpulse|tst_baiduspeech)$'}
[ -n "$exclude" ] && set -- -E "$exclude" "$@"
cd "$dir"
exec xvfb-run -a -s "-screen 0 1280x800x24" \
  ctest --output-on-failure -j"$jobs" --timeout 600 "$@"

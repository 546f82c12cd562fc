#!/usr/bin/env bash
# Builds into build-san/ with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang, the fuzz targets included) and runs the test suite there with leak
# detection on. The normal build/ is left alone.
#   VOXMIRA_SAN_JOBS     parallel compile and test jobs (default: nproc)
#   VOXMIRA_SANITIZE     sanitizers (default: address,undefined)
#   VOXMIRA_SAN_FLAGS    optimisation and debug flags (default below)
#   VOXMIRA_SAN_EXCLUDE  CTest labels left out (default: snapshot|e2e)
#   tools/sanitize.sh [ctest arguments...]
#   tools/sanitize.sh --build-only <target...>   (used by tools/fuzz.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${VOXMIRA_SAN_JOBS:-$(nproc)}
dir=${VOXMIRA_SAN_DIR:-build-san}
# Without the optimiser clang compiles the instrumented tree in less than
# half the time, and the suite mostly waits on timers and sockets, so it
# runs no slower; line tables keep file and line in every report.
flags=${VOXMIRA_SAN_FLAGS:--O0 -gline-tables-only}
. tools/compiler-cache.sh
# Pictures of the windows and runs of the whole program add nothing the
# other tests do not check under the sanitizers; they run in the normal
# build and are not even built here. VOXMIRA_SAN_EXCLUDE= runs them too.
exclude=${VOXMIRA_SAN_EXCLUDE-snapshot|e2e}
CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DVOXMIRA_SKIP_LABELS=${exclude//|/;}" \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$flags" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$flags" \
  -DVOXMIRA_WERROR=ON -DVOXMIRA_SANITIZE="${VOXMIRA_SANITIZE:-address,undefined}" \
  -DVOXMIRA_FUZZ=ON -DVOXMIRA_BUILD_BENCH=OFF -DVOXMIRA_PCH=ON "${launcher[@]}" >/dev/null
if [ "${1:-}" = "--build-only" ]; then
  # tools/fuzz.sh: only the named targets
  shift
  targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  exec cmake --build "$dir" -j"$jobs" "${targets[@]}"
fi
cmake --build "$dir" -j"$jobs"

# Allocation stacks are taken by frame pointers: unwinding every allocation
# by the unwind tables, through Qt, made the suite several times slower.
# The first frames still name the library that allocated, which is what the
# suppressions match; for a leak's full stack through Qt, run its test again
# with ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/sanitizer/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The program draws nothing with OpenGL: Qt's GLX integration stays
# unloaded, since the GL driver a desktop's programs bring along (the tests
# run a GTK editor) leaks on its own when Qt unloads it.
export QT_XCB_GL_INTEGRATION=${QT_XCB_GL_INTEGRATION:-none}
# Instrumented code runs a few times slower; tests scale their waits by this.
export VOXMIRA_TEST_TIME_FACTOR=${VOXMIRA_TEST_TIME_FACTOR:-3}
[ -n "$exclude" ] && set -- -LE "$exclude" "$@"
cd "$dir"
exec xvfb-run -a -s "-screen 0 1280x800x24" \
  ctest --output-on-failure -j"$jobs" --timeout 600 "$@"

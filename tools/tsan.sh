#!/usr/bin/env bash
# ThreadSanitizer run of the tests whose code starts threads, in build-tsan/.
# Qt's own locking is not instrumented, so reports that lie wholly inside Qt
# are not ours; this is a local check, not a CI gate.
#   tools/tsan.sh [ctest arguments...]   (default: the threaded tests)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${VOXMIRA_SAN_JOBS:-$(nproc)}
. tools/compiler-cache.sh
CC=clang CXX=clang++ cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g" \
  -DVOXMIRA_WERROR=ON -DVOXMIRA_SANITIZE=thread -DVOXMIRA_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=0:second_deadlock_stack=1}
export VOXMIRA_TEST_TIME_FACTOR=${VOXMIRA_TEST_TIME_FACTOR:-5}
threaded=(customtimer singleinstance hidmanager blemanager httprequest clipboardutils clipboardx11
  hookx11 x11typing recordmanager speechrecognition speechsynthesis winutils loghandler
  zevazovivwsspeech zevazoviv_tts zevazoviv_stt baiduspeech mainwindowpresenter
  mainwindowpresenter_sim mainwindowpresenter_server inputpresenter dictationroad)
if [ $# -eq 0 ]; then
  # Only the threaded tests and what they need are built.
  targets=()
  for t in "${threaded[@]}"; do targets+=(--target "tst_$t"); done
  cmake --build build-tsan -j"$jobs" "${targets[@]}"
  set -- -R "^tst_($(IFS='|'; echo "${threaded[*]}"))\$"
else
  cmake --build build-tsan -j"$jobs"
fi
cd build-tsan
exec xvfb-run -a -s "-screen 0 1280x800x24" ctest --output-on-failure -j"$jobs" --timeout 900 "$@"

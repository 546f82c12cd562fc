#!/usr/bin/env bash
# tools/run.sh --sim as a newcomer runs it, its terminal scripted: the
# simulated receiver is opened on a fresh demo root, a typed "battery" line
# reaches the tray, and the end of the input stops the program and the
# simulator.
#   run-sim.sh <source dir> <build dir>
set -euo pipefail
src=$1
build=$2
work=${VOXMIRA_TEST_SANDBOX:?}/run-sim
rm -rf "$work"
mkdir -p "$work"
export VOXMIRA_RUN_PREBUILT=1 VOXMIRA_BUILD_DIR="$build" VOXMIRA_DEMO_ROOT="$work/demo"
# The machine's routes say nothing here; the tray's status needs a network.
export VOXMIRA_NETWORK=fake
# run.sh starts a display of its own when there is none.
unset DISPLAY WAYLAND_DISPLAY
factor=${VOXMIRA_TEST_TIME_FACTOR:-1}
log=$work/demo/Log/VoxmiraIntlLog.txt

fail() {
  echo "FAIL: $*" >&2
  [ -f "$log" ] && tail -n 40 "$log" >&2
  exit 1
}

# waitLog <text> <seconds>
waitLog() {
  local deadline=$((SECONDS + $2 * factor))
  while [ $SECONDS -lt $deadline ]; do
    [ -f "$log" ] && grep -qF -- "$1" "$log" && return 0
    kill -0 "$run" 2>/dev/null || fail "run.sh ended before the log showed: $1"
    sleep 0.2
  done
  fail "the log never showed: $1"
}

mkfifo "$work/terminal"
"$src/tools/run.sh" --sim <"$work/terminal" >"$work/out.txt" 2>&1 &
run=$!
exec 3>"$work/terminal"
trap 'kill "$run" 2>/dev/null || true' EXIT

# Nothing but the demo root and run.sh's own lines made the receiver known.
waitLog "open device success00 start!" 30
waitLog "onDeviceAuthResult:true" 20
waitLog "tray icon: :/zh_res/res1600_900/SystemTrayIcon/VoxmiraIcon0001.png" 30
echo "battery 3650" >&3
waitLog 'tray tool tip: Voxmira\nOffer you quality voice service\nElectricity:50%' 20
grep -qx "ok" "$work/out.txt" || fail "the simulator did not answer the battery line: $(cat "$work/out.txt")"

# The end of the input stops both.
exec 3>&-
for _ in $(seq $((100 * factor))); do
  kill -0 "$run" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$run" 2>/dev/null && fail "run.sh went on after the end of its input"
wait "$run" || true
# Anything still running on the demo root outlived it.
for pid in $(pgrep -f -- "voxmira-receiver-sim|VoxmiraIntl" || true); do
  if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "VOXMIRA_ROOT=$work/demo"; then
    fail "$(cat "/proc/$pid/comm") outlived run.sh"
  fi
done
echo "run.sh --sim: receiver opened, battery shown, both stopped"

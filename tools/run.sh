#!/usr/bin/env bash
# Installs what building and running need, builds and starts the program.
# Without a desktop session it runs on a display of its own (Xvfb, with a
# tray host) and tells how to look at it.
#
#   tools/run.sh [program arguments...]
#   tools/run.sh --sim
#
# It configures and builds only the program and the simulator, so that it
# needs none of the tests' packages (tools/test.sh builds the tests and
# benchmarks too).
# --sim starts the receiver simulator beside the program, on a demo data root
# of its own (build/demo, or VOXMIRA_DEMO_ROOT), laid out so that the
# simulated receiver is opened at the first start; one run per demo root.
# The lines typed here go to the simulator ("press 6", "release 6",
# "battery 3650", "unplug", ...); Ctrl+D, Ctrl+C or the program's Exit stops
# both, "quit" only the simulator.
# VOXMIRA_RUN_PREBUILT=1 skips the install and the build and takes the
# programs from VOXMIRA_BUILD_DIR (default build; the tests use both).
set -euo pipefail
cd "$(dirname "$0")/.."

sim=0
if [ "${1:-}" = "--sim" ]; then
  sim=1
  shift
fi

headless=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  headless=1
fi

if [ "${VOXMIRA_RUN_PREBUILT:-0}" != 1 ]; then
  if [ "$headless" = 1 ]; then
    tools/install-deps.sh --headless
  else
    tools/install-deps.sh
  fi
  tools/build.sh --program
fi

build=${VOXMIRA_BUILD_DIR:-build}
program=$build/src/VoxmiraIntl
[ "$headless" = 1 ] && echo "No display found: starting on a display of its own (Xvfb, with a tray host)." >&2

# startTray: a tray host on the display, waited for until its panel is up,
# so the program's icon docks at once.
startTray() {
  trayer --edge top --align right --widthtype pixel --width 120 --height 28 \
    >/dev/null 2>&1 &
  traypid=$!
  for _ in $(seq 50); do
    xwininfo -root -tree 2>/dev/null | grep -q '"panel"' && break
    sleep 0.1
  done
}
# tellDisplay <private folder>: how to look at the display. The VNC server
# asks for a password made for this run and kept in the folder, readable by
# the user alone: on localhost without one, every account of the machine
# could watch the display and type into it.
tellDisplay() {
  local auth="" password="$1/vnc-password"
  [ -n "${XAUTHORITY:-}" ] && auth="XAUTHORITY=$XAUTHORITY "
  (umask 077 && head -c 6 /dev/urandom | base64 | tr '+/' '-_' >"$password")
  echo "Display: $DISPLAY (to look at it: ${auth}x11vnc -display $DISPLAY -localhost -passwdfile $password -forever," \
    "then a VNC viewer on localhost:5900 (the port x11vnc names) with the password in that file;" \
    "from another machine: ssh -L 5900:localhost:5900 $(id -un)@$(hostname), then a viewer there on" \
    "localhost:5900; xwininfo -display $DISPLAY -root -tree lists its windows)" >&2
}

# runHeadless <program> [arguments]: inside xvfb-run, the tray host, how to
# look, then the program. The password file goes with the run: xvfb-run
# removes only its own files, and its folder would stay with it.
runHeadless() {
  folder=$(dirname "$XAUTHORITY")
  trap 'rm -f "$folder/vnc-password"' EXIT
  trap 'exit 130' INT TERM
  startTray
  tellDisplay "$folder"
  "$@"
}

if [ "$sim" = 0 ]; then
  if [ "$headless" = 1 ]; then
    # shellcheck disable=SC2016 # expanded by the inner shell
    exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" bash -c \
      "$(declare -f startTray tellDisplay runHeadless)"'; runHeadless "$@"' run.sh "$program" "$@"
  fi
  exec "$program" "$@"
fi

# The demo keeps everything it writes under its own root: data, the
# program's folder, the simulator's socket and the desktop's autostart
# folder, so the user's real data and session are never touched.
root=$(realpath -m "${VOXMIRA_DEMO_ROOT:-$build/demo}")
mkdir -p "$root/data" "$root/program" "$root/config" "$root/runtime"
chmod 700 "$root" "$root/runtime"
# One run per demo root: a second one would take the first one's socket and
# pipe. The lock is held until the last of the programs started here ends.
exec 9>>"$root/runtime/run.lock"
if ! flock -n 9; then
  echo "tools/run.sh --sim is already running on the demo root $root." >&2
  echo "End that one first, or choose another demo root: VOXMIRA_DEMO_ROOT=<folder> tools/run.sh --sim" >&2
  exit 1
fi
# The ids of the simulated receiver, as if the program had met it before:
# without the maker's server no device list names it.
if [ ! -f "$root/data/preferences.ini" ]; then
  printf '[config]\nsaveVid=%d\nsavePid=%d\n' 0x3554 0xF50D >"$root/data/preferences.ini"
fi
export VOXMIRA_ROOT="$root" VOXMIRA_PROGRAM_DIR="$root/program"
# Its own temporary and runtime folders also keep it apart from a program
# already running for the session (the single-instance name lives there).
# The session's sound server and bus stay reachable by their addresses.
session=${XDG_RUNTIME_DIR:-/run/user/$(id -u)}
if [ -z "${PULSE_SERVER:-}" ] && [ -S "$session/pulse/native" ]; then
  export PULSE_SERVER="unix:$session/pulse/native"
fi
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ -S "$session/bus" ]; then
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$session/bus"
fi
export XDG_CONFIG_HOME="$root/config" XDG_RUNTIME_DIR="$root/runtime" TMPDIR="$root/runtime"
export VOXMIRA_HID=sim VOXMIRA_HID_SIM_SOCKET="$root/runtime/receiver-sim"
echo "Demo data root: $root (the log is $root/Log/VoxmiraIntlLog.txt)" >&2

# The simulator reads its commands from a pipe that this script feeds, so
# it never reads the terminal itself (a background job that does is
# stopped by the shell).
fifo="$root/runtime/commands"
rm -f "$fifo" "$VOXMIRA_HID_SIM_SOCKET"
mkfifo "$fifo"
simpid=""
progpid=""
xvfbpid=""
traypid=""
stop() {
  trap - EXIT INT TERM
  set +e  # a killed child's status must not end the clean-up
  local pid
  for pid in "$progpid" "$simpid" "$traypid" "$xvfbpid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  exec 3>&-
  rm -f "$fifo" "$root/runtime/display" "$root/runtime/Xauthority" "$root/runtime/vnc-password"
}
trap stop EXIT
trap 'exit 130' INT TERM
# A simulator that has gone makes the next forwarded line fail, not kill us.
trap '' PIPE

"$build/tools/receiver-sim/voxmira-receiver-sim" --socket "$VOXMIRA_HID_SIM_SOCKET" <"$fifo" &
simpid=$!
# Open the pipe's writing end only now: the simulator's open of the reading
# end waits for it.
exec 3>"$fifo"
for _ in $(seq 100); do
  [ -S "$VOXMIRA_HID_SIM_SOCKET" ] && break
  kill -0 "$simpid" 2>/dev/null || { echo "The receiver simulator did not start." >&2; exit 1; }
  sleep 0.1
done

if [ "$headless" = 1 ]; then
  # A display of its own: Xvfb picks a free number itself. It admits only
  # clients with its cookie, kept in the private runtime folder: without one
  # any account of the machine could watch and type into the demo, and with
  # services what is dictated there.
  auth="$root/runtime/Xauthority"
  rm -f "$auth" "$root/runtime/display"
  (umask 077 && : >"$auth")
  cookie=$(mcookie)
  # The server takes every cookie of its file; the entry's display number
  # matters only to clients, so it is written again once the number is known.
  xauth -q -f "$auth" add :0 . "$cookie"
  mkfifo "$root/runtime/display"
  Xvfb -displayfd 4 -auth "$auth" -screen 0 1280x800x24 -nolisten tcp 4>"$root/runtime/display" 2>/dev/null &
  xvfbpid=$!
  read -r number <"$root/runtime/display"
  xauth -q -f "$auth" remove :0
  xauth -q -f "$auth" add ":$number" . "$cookie"
  export DISPLAY=":$number" XAUTHORITY="$auth"
  startTray
  tellDisplay "$root/runtime"
fi
"$program" "$@" </dev/null &
progpid=$!
echo "Type simulator commands (press 6, release 6, battery 3650, unplug, plug, status; the README's table); Ctrl+D ends." >&2

# After "quit" (or a crash) of the simulator the program goes on without its
# receiver; lines typed then reach nothing.
simstopped=0
simGone() {
  [ "$simstopped" = 1 ] && return 0
  kill -0 "$simpid" 2>/dev/null && return 1
  simstopped=1
  echo "The receiver simulator has stopped; the program goes on without its receiver." >&2
  echo "Ctrl+D or Ctrl+C here, or Exit in the tray panel, ends the program." >&2
  return 0
}
forward() {
  [ -z "$1" ] && return 0
  if simGone || ! printf '%s\n' "$1" >&3 2>/dev/null; then
    simGone || true
    echo "Not sent, the simulator has stopped: $1 (Ctrl+D ends the program)" >&2
  fi
}

# Forward each line until the input ends or the program exits. A read that
# times out keeps what it got of a line for the next one.
partial=""
while kill -0 "$progpid" 2>/dev/null; do
  simGone || true
  if IFS= read -r -t 1 line; then
    forward "$partial$line"
    partial=""
  elif [ $? -gt 128 ]; then
    partial+=$line
  else
    forward "$partial$line"
    break  # end of input
  fi
done

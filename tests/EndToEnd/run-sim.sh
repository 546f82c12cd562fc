#!/usr/bin/env bash
# tools/run.sh --sim as a newcomer runs it, its terminal scripted: the
# simulated receiver is opened on a fresh demo root, a second run on the same
# root is refused, every row of the README's simulator table is typed in
# order and what the row promises is checked (the quoted texts in the log or
# on the terminal, the windows it names, what it says does not happen), a
# line after "quit" leaves the program running, and the end of the input
# stops everything.
#   run-sim.sh <source dir> <build dir>
set -euo pipefail
src=$1
build=$2
work=${VOXMIRA_TEST_SANDBOX:?}/run-sim
rm -rf "$work"
mkdir -p "$work"
# The session's runtime folder, with no sound server in it.
export XDG_RUNTIME_DIR=$work/session
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export VOXMIRA_RUN_PREBUILT=1 VOXMIRA_BUILD_DIR="$build" VOXMIRA_DEMO_ROOT="$work/demo"
# The machine's routes say nothing here; the tray's status needs a network.
export VOXMIRA_NETWORK=fake
# run.sh starts a display of its own when there is none.
unset DISPLAY WAYLAND_DISPLAY
factor=${VOXMIRA_TEST_TIME_FACTOR:-1}
log=$work/demo/Log/VoxmiraIntlLog.txt
out=$work/out.txt
maps=$work/maps.txt

fail() {
  echo "FAIL: $*" >&2
  [ -f "$log" ] && tail -n 40 "$log" >&2
  echo "--- terminal:" >&2
  tail -n 20 "$out" >&2
  exit 1
}

size() { [ -f "$1" ] && stat -c %s "$1" || echo 0; }
# What the log and the terminal got since the marks.
since() { tail -c +$((logMark + 1)) "$log" 2>/dev/null; tail -c +$((outMark + 1)) "$out"; }
mark() { logMark=$(size "$log"); outMark=$(size "$out"); mapMark=$(size "$maps"); }
# markPast <text>: the marks move past the line that showed the text first
# since them (in the log, else on the terminal).
markPast() {
  local at
  at=$(tail -c +$((logMark + 1)) "$log" 2>/dev/null | grep -b -F -m 1 -- "$1" || true)
  if [ -n "$at" ]; then
    logMark=$((logMark + ${at%%:*} + $(printf '%s\n' "${at#*:}" | wc -c)))
    return 0
  fi
  at=$(tail -c +$((outMark + 1)) "$out" | grep -b -F -m 1 -- "$1" || true)
  [ -n "$at" ] && outMark=$((outMark + ${at%%:*} + $(printf '%s\n' "${at#*:}" | wc -c)))
  return 0
}

# waitFor <text> <seconds>: the text in the log or on the terminal since the mark.
waitFor() {
  local deadline=$((SECONDS + $2 * factor))
  while [ $SECONDS -lt $deadline ]; do
    since | grep -F -- "$1" >/dev/null && return 0
    kill -0 "$run" 2>/dev/null || fail "run.sh ended before it showed: $1"
    pollWindows
    sleep 0.2
  done
  return 1
}

# The windows a row names, as title and size (no window manager runs, so
# they are the program's own).
windowOf() {
  case "$1" in
    "the dictation box") echo "Dialog 106x112" ;;
    "the voice bar") echo "Dialog 700x46" ;;
    "the battery card") echo "Voxmira 251x259" ;;
  esac
}
wanted=()  # windows of the current row not seen yet
# The windows mapped since the mark, as "title WxH" (their size when mapped):
# the X server tells each map as it comes (xev below), so a box shown only
# for a moment counts however late a look at the tree comes.
mappedSince() {
  local id geometry title
  tail -c +$((mapMark + 1)) "$maps" 2>/dev/null | awk -v RS= '
    { gsub(/\n/, " ") }
    $1 == "CreateNotify" || $1 == "ConfigureNotify" {
      if (match($0, /window 0x[0-9a-f]+, \(-?[0-9]+,-?[0-9]+\), width [0-9]+, height [0-9]+/)) {
        split(substr($0, RSTART, RLENGTH), f, /[ ,()]+/)
        size[f[2]] = f[6] "x" f[8]
      }
    }
    $1 == "MapNotify" && match($0, /event 0x[0-9a-f]+, window 0x[0-9a-f]+/) {
      split(substr($0, RSTART, RLENGTH), f, /[ ,]+/)
      print f[4], (f[4] in size ? size[f[4]] : "?")
    }' | while read -r id geometry; do
    title=$(DISPLAY=$display xwininfo -id "$id" 2>/dev/null | sed -n 's/^xwininfo: Window id: [^ ]* "\(.*\)"$/\1/p')
    [ -n "$title" ] && echo "$title $geometry"
  done
}
pollWindows() {
  [ ${#wanted[@]} -eq 0 ] && return 0
  local tree mapped rest=() w title geometry id
  tree=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null || true)
  mapped=$(mappedSince)
  for w in "${wanted[@]}"; do
    grep -qxF -- "$w" <<<"$mapped" && continue
    title=${w% *}
    geometry=${w#* }
    id=$(grep -F "\"$title\": (" <<<"$tree" | grep -F " $geometry+" | awk '{print $1}' || true)
    local seen=0 one
    for one in $id; do
      DISPLAY=$display xwininfo -id "$one" 2>/dev/null | grep -q IsViewable && seen=1
    done
    [ "$seen" = 1 ] || rest+=("$w")
  done
  wanted=("${rest[@]+"${rest[@]}"}")
}

mkfifo "$work/terminal"
"$src/tools/run.sh" --sim <"$work/terminal" >"$out" 2>&1 &
run=$!
exec 3>"$work/terminal"
xev=""
trap 'kill "$run" $xev 2>/dev/null || true' EXIT
logMark=0
outMark=0
mapMark=0

# Nothing but the demo root and run.sh's own lines made the receiver known.
# Bounds for a busy machine: the start and the open delay take a while there.
waitFor "open device success00 start!" 90 || fail "the receiver was not opened"
waitFor "onDeviceAuthResult:true" 60 || fail "no handshake"
waitFor 'tray tool tip: Voxmira\nOffer you quality voice service' 90 || fail "the tray never said ready"
waitFor "onDeviceLowbatReport enable:" 60 || fail "the device chain did not finish"
display=$(sed -n 's/^Display: \(:[0-9]*\).*/\1/p' "$out" | head -n 1)
[ -n "$display" ] || fail "run.sh did not tell its display"
# It admits only the holder of its cookie, which the same line names.
XAUTHORITY=$(sed -n 's/^Display: .*(to look at it: XAUTHORITY=\([^ ]*\) x11vnc.*/\1/p' "$out" | head -n 1)
[ -n "$XAUTHORITY" ] || fail "run.sh did not name its display's cookie"
export XAUTHORITY
: >"$maps"
# Not holding the terminal open: its end is what ends run.sh below.
DISPLAY=$display xev -root -event substructure >"$maps" 2>/dev/null 3>&- &
xev=$!

# Its display has a tray host with the program's icon docked, and a left
# click on the icon opens the settings window.
icon=""
for _ in $(seq $((50 * factor))); do
  icon=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null |
    awk '/"panel"/ {inside = 1; next} inside && /"VoxmiraIntl"/ {print $1; exit}')
  [ -n "$icon" ] && break
  sleep 0.1
done
[ -n "$icon" ] || fail "no tray icon docked on run.sh's display"
DISPLAY=$display xdotool mousemove --window "$icon" 5 5 click 1 || fail "the tray icon took no click"
wanted=("Voxmira 436x614")
for _ in $(seq $((50 * factor))); do
  pollWindows
  [ ${#wanted[@]} -eq 0 ] && break
  sleep 0.1
done
[ ${#wanted[@]} -eq 0 ] || fail "a click on the tray icon opened no settings window"

# The way run.sh tells to look at the display: a VNC server on it answers.
x11vnc -display "$display" -localhost -nopw -viewonly -once >"$work/x11vnc.txt" 2>&1 &
vnc=$!
banner=""
for _ in $(seq $((100 * factor))); do
  vncport=$(sed -n 's/^PORT=\([0-9]*\)$/\1/p' "$work/x11vnc.txt" | head -n 1)
  if [ -n "$vncport" ]; then
    banner=$( (exec 5<>"/dev/tcp/127.0.0.1/$vncport" && read -r -t 5 line <&5 && echo "$line") 2>/dev/null || true)
    [ -n "$banner" ] && break
  fi
  kill -0 "$vnc" 2>/dev/null || break
  sleep 0.1
done
kill "$vnc" 2>/dev/null || true
wait "$vnc" 2>/dev/null || true
[ "${banner#RFB }" != "$banner" ] || fail "x11vnc on run.sh's display did not answer: $(tail -n 3 "$work/x11vnc.txt")"
grep -qF "x11vnc -display $display -localhost" "$out" || fail "run.sh did not tell how to look at its display"

# A second run on the same demo root is refused and leaves the first alone.
second=$("$src/tools/run.sh" --sim </dev/null 2>&1) && fail "a second run.sh on the demo root started"
grep -qF "already running on the demo root $work/demo" <<<"$second" || fail "the second run said: $second"
grep -qF "VOXMIRA_DEMO_ROOT" <<<"$second" || fail "the second run did not tell how to choose another root: $second"
[ -S "$work/demo/runtime/receiver-sim" ] && [ -p "$work/demo/runtime/commands" ] ||
  fail "the second run took the first one's socket or pipe"

# The rows of the README's table, in order.
rows=$(awk '/^Type the simulator.s commands/ {on = 1} on && /^\| `/ {print} on && /^$/ && seen {exit} on && /^\|/ {seen = 1}' "$src/README.md")
[ "$(grep -c . <<<"$rows")" -ge 10 ] || fail "no simulator table found in README.md"
pause=$((7 * factor))  # tenths of a second between lines: longer than a long press (0.5 s)
while IFS= read -r row; do
  # Cells split at the bars that are not escaped.
  cells=$(sed 's/\\|/\x01/g' <<<"$row")
  commands=$(cut -d'|' -f2 <<<"$cells" | tr '\001' '|')
  shows=$(cut -d'|' -f4 <<<"$cells" | tr '\001' '|')
  mark
  wanted=()
  for phrase in "the dictation box" "the voice bar" "the battery card"; do
    grep -qF "$phrase" <<<"$shows" && wanted+=("$(windowOf "$phrase")")
  done
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    echo "$line" >&3
    for _ in $(seq "$pause"); do
      pollWindows
      sleep 0.1
    done
  done < <(grep -o '`[^`]*`' <<<"$commands" | tr -d '`')
  # A text after "then" must come after the one before it: the same text
  # may have been logged before the row's last command took effect.
  previous=""
  while IFS= read -r item; do
    [ -n "$item" ] || continue
    text=$(sed 's/^then //; s/^"//; s/"$//' <<<"$item")
    [ "${item#then }" != "$item" ] && [ -n "$previous" ] && markPast "$previous"
    waitFor "$text" 15 || fail "row $commands: never showed \"$text\""
    previous=$text
  done < <(grep -o '\(then \)\?"[^"]*"' <<<"$shows")
  for _ in $(seq $((20 * factor))); do
    [ ${#wanted[@]} -eq 0 ] && break
    pollWindows
    sleep 0.1
  done
  [ ${#wanted[@]} -eq 0 ] || fail "row $commands: no window ${wanted[*]}"
  if grep -qF "nothing starts" <<<"$shows"; then
    since | grep "InputPresenter:start" >/dev/null && fail "row $commands: a recognition started"
  fi
  if grep -qF "the tray does not change" <<<"$shows"; then
    # Something that must not happen: a second in which it could.
    sleep 1
    since | grep -F "tray tool tip:" >/dev/null && fail "row $commands: the tray changed"
  fi
  echo "row $commands: ok ($SECONDS s)"
done <<<"$rows"

# After "quit" (the last row) a typed line ends neither run.sh nor the program.
mark
echo "battery 3650" >&3
waitFor "the simulator has stopped" 10 || fail "a line after quit was not answered"
# Something that must not happen: a second in which run.sh could end.
sleep 1
kill -0 "$run" 2>/dev/null || fail "a line after quit ended run.sh"
program=""
for pid in $(pgrep -f -- "VoxmiraIntl" || true); do
  if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "VOXMIRA_ROOT=$work/demo"; then
    program=$pid
  fi
done
[ -n "$program" ] || fail "the program did not outlive the simulator"

# The end of the input stops the rest.
exec 3>&-
# It stops the program, the tray host and the display, one after the other:
# on a busy machine that takes a while.
for _ in $(seq $((300 * factor))); do
  kill -0 "$run" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$run" 2>/dev/null && fail "run.sh went on after the end of its input: $(pgrep -a -P "$run" | tr '\n' ' ')"
wait "$run" || true
# Anything still running on the demo root outlived it.
for pid in $(pgrep -f -- "voxmira-receiver-sim|VoxmiraIntl" || true); do
  if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "VOXMIRA_ROOT=$work/demo"; then
    fail "$(cat "/proc/$pid/comm") outlived run.sh"
  fi
done
echo "run.sh --sim: every row of the README's table as it says, quit and a second run as told"

#!/usr/bin/env bash
# Drives bench_keymaprule against a program that answers no ping, on a
# display of its own, with the machine loaded, and counts what came out
# wrong:
#
#   bench/keymap-rule.sh TARGET CORES MAP_WAIT/REUSE_WAIT/CODES/COUNT...
#
# TARGET is "xlib" (tests/Platform/xlib_target --no-ping; "xlib-late" with
# --late-map), "xterm" (a raw reader in it) or "writer" (LibreOffice Writer,
# read back through the clipboard). CORES (say "0,1") are the processor
# cores everything runs on, beside one busy loop per core. Each further
# argument is one run: its waits in ms, the number of spare codes (0: all)
# and of characters; or "engine/KIND/UNITS", the program's own typing
# (bench_typing --into-focus: KIND distinct, mixed or cjk). With
# VOXMIRA_RULE_WM=openbox a window manager runs on the display.
# Needs Xvfb, xdotool, xclip, and the program measured.
set -euo pipefail
target=$1 cores=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
build=${VOXMIRA_BUILD:-$here/../build}
probe=$build/bench/bench_keymaprule
xlib=$build/tests/Platform/xlib_target
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

display=:$((200 + RANDOM % 500))
taskset -c "$cores" Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

if [ "${VOXMIRA_RULE_WM:-}" = openbox ]; then
  taskset -c "$cores" openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do xprop -root | grep -q _NET_SUPPORTING_WM_CHECK && break; sleep 0.1; done
fi

window=
case $target in
  xlib | xlib-late)
    extra=()
    [ "$target" = xlib-late ] && extra=(--late-map)
    mkfifo "$work/in"
    taskset -c "$cores" "$xlib" --no-ping "${extra[@]}" <"$work/in" >>"$work/out" &
    pids+=($!)
    exec 3>"$work/in"
    for _ in $(seq 100); do grep -q '^focus:' "$work/out" 2>/dev/null && break; sleep 0.05; done
    window=$(sed -n 's/^focus://p' "$work/out")
    ;;
  xterm)
    cat >"$work/reader.py" <<'EOF'
import os, sys, tty
tty.setraw(0)  # flushes what came before: the driver waits for the note
open(sys.argv[1] + '.raw', 'w').close()
with open(sys.argv[1], 'ab', buffering=0) as out:
    while True:
        data = os.read(0, 4096)
        if not data:
            break
        out.write(data)
EOF
    : >"$work/received"
    LANG=C.UTF-8 taskset -c "$cores" xterm -u8 -title rule -e python3 "$work/reader.py" "$work/received" 2>/dev/null &
    pids+=($!)
    for _ in $(seq 200); do
      window=$(xdotool search --name '^rule$' 2>/dev/null | head -1 || true)
      [ -n "$window" ] && [ -e "$work/received.raw" ] && break
      sleep 0.05
    done
    ;;
  writer)
    taskset -c "$cores" soffice --writer --norestore --nologo \
      -env:UserInstallation=file://"${VOXMIRA_WRITER_PROFILE:-$work/profile}" >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 1200); do
      window=$(xdotool search --name 'LibreOffice Writer$' 2>/dev/null | head -1 || true)
      [ -n "$window" ] && break
      sleep 0.1
    done
    sleep 5  # it draws its document after the window shows
    ;;
esac
[ -n "$window" ] || { echo "no window for $target" >&2; exit 1; }
if [ "${VOXMIRA_RULE_WM:-}" = openbox ]; then
  xdotool windowactivate --sync "$window"
else
  xdotool windowfocus --sync "$window"
fi
sleep 0.5

# Everything the program holds so far, as hex of UTF-8.
received() {
  case $target in
    xlib | xlib-late)
      : >"$work/out"
      echo show >&3
      for _ in $(seq 200); do grep -q '^text:' "$work/out" 2>/dev/null && break; sleep 0.05; done
      sed -n 's/^text://p' "$work/out"
      ;;
    xterm) xxd -p <"$work/received" | tr -d '\n' ;;
    writer)
      printf 'marker' | xclip -i -selection clipboard >/dev/null 2>&1
      xdotool key --clearmodifiers ctrl+a ctrl+c
      for _ in $(seq 50); do [ "$(xclip -o -selection clipboard)" != marker ] && break; sleep 0.1; done
      # An empty document copies nothing.
      text=$(xclip -o -selection clipboard)
      [ "$text" = marker ] || printf '%s' "$text" | tr -d '\n' | xxd -p | tr -d '\n'
      # Each run in an empty document: a long one slows it down.
      xdotool key --clearmodifiers Delete
      sleep 1
      ;;
  esac
}

IFS=, read -r -a list <<<"$cores"
for core in "${list[@]}"; do
  taskset -c "$core" sh -c 'while :; do :; done' &
  pids+=($!)
done
first=0x4E00
before=$(received)
for run in "$@"; do
  IFS=/ read -r map_wait reuse_wait codes count <<<"$run"
  if [ "$map_wait" = engine ]; then
    result=$(QT_QPA_PLATFORM=xcb taskset -c "$cores" "$build/bench/bench_typing" --into-focus \
      "$reuse_wait" "$codes")
    count=0 codes=0
  else
    result=$(taskset -c "$cores" "$probe" --map-wait "$map_wait" --reuse-wait "$reuse_wait" \
      --codes "$codes" --count "$count" --first "$first" --nudge "${VOXMIRA_RULE_NUDGE:-none}")
  fi
  first=$((first + count * 7))
  typed=$(sed -n 's/^typed://p' <<<"$result")
  used=$(sed -n 's/^codes://p' <<<"$result")
  used=${used:-0}
  sent=$(sed -n 's/^ms://p' <<<"$result")
  [ -z "$sent" ] || echo "  typed in $sent ms" 
  sleep 3  # what is still queued at the program
  now=$(received)
  # The probe's codes are free again for the next run.
  [ "$count" = 0 ] || taskset -c "$cores" "$probe" --free
  [ "$target" = writer ] && before=
  python3 - "$typed" "${now:${#before}}" "$used" "$target" "$map_wait" "$reuse_wait" ${VOXMIRA_RULE_DETAIL:+detail} <<'EOF'
import difflib, sys
typed = bytes.fromhex(sys.argv[1]).decode()
got = bytes.fromhex(sys.argv[2]).decode('utf-8', 'replace')
codes = int(sys.argv[3])
before = after = lost = extra = other = 0
matcher = difflib.SequenceMatcher(None, typed, got, autojunk=False)
for op, i1, i2, j1, j2 in matcher.get_opcodes():
    if op in ('delete', 'replace'):
        for k in range(i1, i2):
            j = j1 + k - i1
            g = got[j] if op == 'replace' and j < j2 else None
            if g is None:
                lost += 1
                if len(sys.argv) > 7: print(f"  unit {k}: lost", flush=True)
            elif k >= codes and g == typed[k - codes]:
                before += 1
                if len(sys.argv) > 7: print(f"  unit {k}: its code's character before", flush=True)
            elif k + codes < len(typed) and g == typed[k + codes]:
                after += 1
            else:
                other += 1
    if op in ('insert', 'replace'):
        extra += max(0, (j2 - j1) - (i2 - i1))
wrong = before + after + lost + other
print(f"{sys.argv[4]}: map-wait {sys.argv[5]} ms, reuse-wait {sys.argv[6]} ms, {codes} codes: "
      f"{wrong} of {len(typed)} wrong ({before} as the code's character before, {after} as the "
      f"one after, {lost} lost, {other} else; {extra} extra)", flush=True)
EOF
  before=$now
done

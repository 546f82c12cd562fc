#!/usr/bin/env bash
# The display tools/run.sh --sim starts without a desktop admits only the
# user who started it: a client with the cookie it names connects, one
# without is refused, the cookie is readable by that user alone, and (run as
# root) another account that reads the same cookie file is refused too. The
# viewer it tells of, started as told, lets in only the holder of a password
# made for the run, which that user alone can read.
#   run-sim-display.sh <source dir> <build dir>
set -euo pipefail
src=$1
build=$2
work=${VOXMIRA_TEST_SANDBOX:?}/run-sim-display
rm -rf "$work"
mkdir -p "$work/session" "$work/home"
chmod 700 "$work/session"
export XDG_RUNTIME_DIR=$work/session HOME=$work/home
export VOXMIRA_RUN_PREBUILT=1 VOXMIRA_BUILD_DIR="$build" VOXMIRA_DEMO_ROOT="$work/demo"
export VOXMIRA_NETWORK=fake
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY
factor=${VOXMIRA_TEST_TIME_FACTOR:-1}
out=$work/out.txt

fail() {
  echo "FAIL: $*" >&2
  tail -n 20 "$out" >&2
  exit 1
}

# The terminal stays open until the test closes it, which ends the run
# (run.sh itself must not hold its writing end).
mkfifo "$work/in"
exec 3<>"$work/in"
"$src/tools/run.sh" --sim <"$work/in" >"$out" 2>&1 3>&- &
run=$!
trap 'exec 3>&-; wait "$run" 2>/dev/null || true' EXIT

display=
deadline=$((SECONDS + 60 * factor))
while [ $SECONDS -lt $deadline ]; do
  line=$(grep -m 1 '^Display: :' "$out" || true)
  if [ -n "$line" ]; then
    display=$(sed -E 's/^Display: (:[0-9]+).*/\1/' <<<"$line")
    break
  fi
  kill -0 "$run" 2>/dev/null || fail "run.sh ended before it told the display"
  sleep 0.2
done
[ -n "$display" ] || fail "no display told in $((60 * factor)) s"
# The way to look at it names the cookie.
auth=$(sed -nE 's/.*\(to look at it: XAUTHORITY=([^ ]+) x11vnc.*/\1/p' <<<"$line")
[ -n "$auth" ] || fail "the display's line names no cookie: $line"
[ -f "$auth" ] || fail "no cookie file $auth"
[ "$(stat -c %a "$auth")" = 600 ] || fail "the cookie file is $(stat -c %a "$auth"), not 600"
[ "$(stat -c %u "$auth")" = "$(id -u)" ] || fail "the cookie file is not the user's own"

XAUTHORITY=$auth xwininfo -display "$display" -root >/dev/null 2>&1 \
  || fail "the cookie's holder cannot connect to $display"
if XAUTHORITY=/dev/null xwininfo -display "$display" -root >"$work/refused.txt" 2>&1; then
  fail "a client without the cookie connected to $display"
fi
grep -q "Authorization required" "$work/refused.txt" || fail "refused for another reason: $(cat "$work/refused.txt")"

# The viewer it tells of, started as told: a VNC server that asks for a
# password made for the run, kept where the user alone can read it.
viewer=$(sed -nE 's/.*\(to look at it: (XAUTHORITY=[^ ]+ x11vnc [^,]*),.*/\1/p' <<<"$line")
[ -n "$viewer" ] || fail "the display's line tells no viewer: $line"
case " $viewer " in *" -nopw "*) fail "the viewer takes no password: $viewer" ;; esac
password=$(sed -nE 's/.* -passwdfile ([^ ]+).*/\1/p' <<<"$viewer")
{ [ -n "$password" ] && [ -f "$password" ]; } || fail "the viewer names no password file: $viewer"
[ "$(stat -c %a "$password")" = 600 ] || fail "the password file is $(stat -c %a "$password"), not 600"
[ "$(stat -c %u "$password")" = "$(id -u)" ] || fail "the password file is not the user's own"
grep -q "ssh -L 5900:localhost:5900" <<<"$line" || fail "the line tells no way from another machine: $line"
read -ra words <<<"$viewer"
env "${words[@]}" >"$work/x11vnc.txt" 2>&1 3>&- &
vnc=$!
trap 'kill "$vnc" 2>/dev/null || true; exec 3>&-; wait "$run" 2>/dev/null || true' EXIT
port=""
for _ in $(seq $((150 * factor))); do
  port=$(sed -n 's/^PORT=\([0-9]*\)$/\1/p' "$work/x11vnc.txt" | head -n 1)
  [ -n "$port" ] && break
  kill -0 "$vnc" 2>/dev/null || break
  sleep 0.1
done
[ -n "$port" ] || fail "the viewer's server did not start: $(tail -n 3 "$work/x11vnc.txt")"
login=$src/tests/EndToEnd/rfb_login.py
# The system's, which another account may run too.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" "$login" "$port" "$password" >"$work/login.txt" 2>&1 \
  || fail "the user was not let in with the password: $(cat "$work/login.txt")"
grep -qx "types:2" "$work/login.txt" || fail "the server offers more than a password: $(cat "$work/login.txt")"
if "$python" "$login" "$port" >"$work/nopassword.txt" 2>&1; then
  fail "a viewer without the password was let in"
fi
printf 'guessed1\n' >"$work/guess"
if "$python" "$login" "$port" "$work/guess" >"$work/guessed.txt" 2>&1; then
  fail "a viewer with another password was let in"
fi

# Another account, run from root; it may name the cookie and password
# files, not read them.
if [ "$(id -u)" = 0 ] && other=$(id -un nobody 2>/dev/null) \
  && setpriv --reuid="$other" --regid="$(id -g nobody)" --clear-groups true 2>/dev/null; then
  asOther() { setpriv --reuid="$other" --regid="$(id -g nobody)" --clear-groups "$@"; }
  if asOther env XAUTHORITY="$auth" xwininfo -display "$display" -root >"$work/other.txt" 2>&1; then
    fail "the account $other connected to $display"
  fi
  grep -q "Authorization required" "$work/other.txt" || fail "$other refused for another reason: $(cat "$work/other.txt")"
  if asOther cat "$password" >/dev/null 2>&1; then
    fail "the account $other read the viewer's password"
  fi
  chmod 644 "$work/guess"
  for attempt in "" "$work/guess"; do
    if asOther "$python" "$login" "$port" ${attempt:+"$attempt"} >"$work/other-vnc.txt" 2>&1; then
      fail "the account $other was let in by the viewer's server"
    fi
    grep -q "^refused: " "$work/other-vnc.txt" || fail "$other's viewer failed for another reason: $(cat "$work/other-vnc.txt")"
  done
  echo "ok (the account $other refused too, at the display and at its viewer)"
else
  echo "ok; another account not tried: only root can run a client as another user here"
fi

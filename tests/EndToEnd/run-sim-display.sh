#!/usr/bin/env bash
# The display tools/run.sh --sim starts without a desktop admits only the
# user who started it: a client with the cookie it names connects, one
# without is refused, the cookie is readable by that user alone, and (run as
# root) another account that reads the same cookie file is refused too.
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

# Another account, run from root; it may name the cookie file, not read it.
if [ "$(id -u)" = 0 ] && other=$(id -un nobody 2>/dev/null) \
  && setpriv --reuid="$other" --regid="$(id -g nobody)" --clear-groups true 2>/dev/null; then
  if setpriv --reuid="$other" --regid="$(id -g nobody)" --clear-groups \
    env XAUTHORITY="$auth" xwininfo -display "$display" -root >"$work/other.txt" 2>&1; then
    fail "the account $other connected to $display"
  fi
  grep -q "Authorization required" "$work/other.txt" || fail "$other refused for another reason: $(cat "$work/other.txt")"
  echo "ok (the account $other refused too)"
else
  echo "ok; another account not tried: only root can run a client as another user here"
fi

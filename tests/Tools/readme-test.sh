#!/usr/bin/env bash
# What README.md says that a script can hold against the tree: its two
# set-up commands, the ids line the printf gives, the udev rule's vendor id
# and the line it tells to add for another one, and the lock file it tells
# to remove.
#   readme-test.sh <source dir>
set -euo pipefail
src=$1
readme=$src/README.md
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# The lines of the first indented block after the line matching $1.
block() { awk -v start="$1" 'index($0, start) {on = 1; next} on && /^    / {print substr($0, 5); got = 1; next} on && got {exit}' "$readme"; }

# Exactly two set-up commands, the scripts that exist.
setup=$(awk '/^## /{on = ($0 == "## Set-up")} on && /^    /' "$readme")
[ "$(grep -c . <<<"$setup")" = 2 ] || fail "the set-up has not two commands: $setup"
for c in $setup; do [ -x "$src/$c" ] || fail "no script $c"; done

# The printf prints the block's two key lines (under the group's line).
command=$(block "give it the ids yourself" | head -n 1)
[[ $command == printf* ]] || fail "no printf command found: $command"
shown=$(awk '/^prints the two lines for/ {on = 1; next} on && /^    / {print substr($0, 5); got = 1; next} on && got {exit}' "$readme")
[ "$(head -n 1 <<<"$shown")" = "[config]" ] || fail "the block does not start with the group: $shown"
printed=$(eval "$command")
[ "$(grep -c . <<<"$printed")" = 2 ] || fail "the printf does not print two lines: $printed"
[ "$printed" = "$(tail -n +2 <<<"$shown")" ] || fail "the printf prints '$printed', the README shows '$shown'"

# The rule's vendor id is the one the README names, and the line to add for
# another vendor is the rule's own with only the id changed.
rule=$(grep -v '^#' "$src/tools/udev/70-voxmira-receiver.rules" | grep .)
vendor=$(sed -nE 's/.*ATTRS\{idVendor\}=="([0-9a-f]{4})".*/\1/p' <<<"$rule")
grep -qF "the vendor id $vendor (\`ATTRS{idVendor}==\"$vendor\"\`)" "$readme" || fail "README does not name the rule's vendor id $vendor"
added=$(grep -F "| sudo tee -a /etc/udev/rules.d/70-voxmira-receiver.rules" "$readme" | sed -E "s/^ *echo '(.*)' \\|.*/\\1/")
[ -n "$added" ] || fail "README tells no line to add for another vendor id"
[ "$(sed -E 's/idVendor\}=="[0-9a-f]{4}"/idVendor}=="ID"/' <<<"$added")" = "$(sed -E 's/idVendor\}=="[0-9a-f]{4}"/idVendor}=="ID"/' <<<"$rule")" ] \
  || fail "the line to add is not the rule's own: $added"

# The lock file it tells to remove is the one the program takes.
lock=$(sed -nE 's/.*rm -f "\$XDG_RUNTIME_DIR\/([^"]+)".*/\1/p' "$readme")
[ -n "$lock" ] || fail "README tells no lock file to remove"
grep -qF "QStringLiteral(\"$lock\")" "$src/src/SingleApplication.cpp" || fail "the program takes no lock $lock"
echo "ok"

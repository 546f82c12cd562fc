#!/bin/sh
# tools/commit-msg on messages of every form, and tools/install-hooks.sh in a
# fresh clone, in a worktree of it (where .git is a file) and outside git.
#
#   commit-msg.sh TOOLS_FOLDER
set -eu
tools=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# expect STATUS NAME MESSAGE: the hook's exit status for MESSAGE.
expect() {
    printf '%s' "$3" >"$work/message"
    status=0
    (cd "$work" && "$tools/commit-msg" "$work/message") 2>/dev/null || status=$?
    [ "$status" -eq "$1" ] || fail "$2: status $status, expected $1"
}
s72=$(printf '%072d' 0)
expect 0 "72 characters" "$s72"
expect 1 "73 characters" "${s72}1"
expect 0 "72 characters, some not ASCII" "$(printf '%070d' 0)批注"
expect 1 "73 characters, some not ASCII" "$(printf '%071d' 0)批注"
expect 0 "subject and body" "$(printf 'Add the hook\n\nBecause subjects ran long.\n')"
expect 1 "body without the blank line" "$(printf 'Add the hook\nBecause subjects ran long.\n')"
expect 0 "git's comments" "$(printf 'Add the hook\n# Please enter the commit message\n#\n')"
expect 0 "leading blank lines" "$(printf '\n\nAdd the hook\n')"
expect 0 "a long comment line" "$(printf 'Add the hook\n\n# %s%s\n' "$s72" "$s72")"
expect 0 "below the scissors" "$(printf 'Add the hook\n# ------------------------ >8 ------------------------\n%s%s\n' "$s72" "$s72")"
expect 0 "fixup" "fixup! ${s72}"
expect 0 "empty message" ""

# The hooks of a clone and its worktree; a commit runs the checkout's own copy.
git init -q "$work/clone"
cd "$work/clone"
git config user.email test@example.invalid
git config user.name test
mkdir tools
cp "$tools/commit-msg" "$tools/install-hooks.sh" tools/
git add tools
git commit -q --no-verify -m "Add the tools"
rm -f .git/hooks/commit-msg
tools/install-hooks.sh
git commit -q --allow-empty -m "${s72}1" 2>/dev/null && fail "clone: a long subject went in"
git commit -q --allow-empty -m "Short subject" || fail "clone: a short subject was refused"
git worktree add -q "$work/tree" 2>/dev/null
cd "$work/tree"
[ -f .git ] || fail "the worktree's .git is not a file"
tools/install-hooks.sh || fail "install in a worktree failed"
git commit -q --allow-empty -m "${s72}1" 2>/dev/null && fail "worktree: a long subject went in"
git commit -q --allow-empty -m "Short subject" || fail "worktree: a short subject was refused"
# A checkout without the hook file commits unchecked.
git rm -q tools/commit-msg
git commit -q -m "${s72}1" || fail "without tools/commit-msg: the commit was refused"
# Installed twice, the hook is replaced; a hook of another origin stays.
cd "$work/clone"
tools/install-hooks.sh
printf '#!/bin/sh\nexit 0\n' >.git/hooks/commit-msg
tools/install-hooks.sh 2>/dev/null
grep -q 'install-hooks' .git/hooks/commit-msg && fail "another hook was replaced"

# Outside git nothing happens.
mkdir -p "$work/plain/tools"
cp "$tools/install-hooks.sh" "$work/plain/tools/"
GIT_CEILING_DIRECTORIES=$work "$work/plain/tools/install-hooks.sh" || fail "outside git: failed"
[ ! -e "$work/plain/.git" ] || fail "outside git: a .git appeared"

[ "$failures" -eq 0 ] && echo "tools_commit_msg: all passed"
exit "$failures"

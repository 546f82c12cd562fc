#!/bin/sh
# Installs the clone's git hooks: commit-msg runs tools/commit-msg of the
# checkout being committed in, so every worktree of the clone (where .git is
# a file and the hooks folder is shared) checks with its own copy, and one
# without that file is left alone. A commit-msg hook of another origin is
# kept. Outside a git checkout (an unpacked archive) nothing is done.
set -eu
cd "$(dirname "$0")/.."

command -v git >/dev/null 2>&1 || exit 0
hooks=$(git rev-parse --git-path hooks 2>/dev/null) || exit 0
marker='# installed by tools/install-hooks.sh'
target=$hooks/commit-msg

if [ -e "$target" ] && ! grep -qF "$marker" "$target"; then
    echo "install-hooks: $target is not ours and stays; tools/commit-msg is not installed" >&2
    exit 0
fi
mkdir -p "$hooks"
tmp=$target.tmp.$$
cat >"$tmp" <<EOF
#!/bin/sh
$marker
hook=\$(git rev-parse --show-toplevel)/tools/commit-msg
[ -x "\$hook" ] || exit 0
exec "\$hook" "\$@"
EOF
chmod +x "$tmp"
mv -f "$tmp" "$target"

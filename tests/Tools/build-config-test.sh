#!/usr/bin/env bash
# tools/build.sh on a machine with the program's packages but not the
# tests' ones (libsbc here, hidden by a pkg-config that knows no "sbc"):
# --program, as tools/run.sh builds, configures; the whole configure stops
# and says which Debian package to install.
#   build-config-test.sh <source dir>
set -euo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
real=$(command -v pkg-config)
cat >"$work/pkg-config" <<EOF2
#!/bin/sh
for a in "\$@"; do
  case \$a in sbc | sbc[\ \<\>=]*) exit 1 ;; esac
done
exec "$real" "\$@"
EOF2
chmod +x "$work/pkg-config"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
configure() {
  local dir=$1
  shift
  # "help" only lists the targets: the configure is what is tried
  VOXMIRA_CCACHE=0 VOXMIRA_BUILD_DIR=$dir PKG_CONFIG=$work/pkg-config \
    "$src/tools/build.sh" "$@" --target help >"$dir.out" 2>&1
}
configure "$work/program" --program || { cat "$work/program.out" >&2; fail "--program needs a test package"; }
grep -q "VoxmiraIntl" "$work/program.out" || fail "--program: no program target"
grep -q "tst_audiodecoders" "$work/program.out" && fail "--program configured the tests"
if configure "$work/all"; then
  fail "the whole configure went on without libsbc"
fi
grep -q "install the Debian package(s) libsbc-dev" "$work/all.out" || { cat "$work/all.out" >&2; fail "the failure does not name libsbc-dev"; }
echo "ok"

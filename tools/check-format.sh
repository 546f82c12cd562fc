#!/usr/bin/env bash
# Checks that every C and C++ file of the repository is laid out as
# .clang-format says; lists those that are not. With --fix, formats them.
set -euo pipefail
cd "$(dirname "$0")/.."
cf=${CLANG_FORMAT:-clang-format}
fix=0
[ "${1:-}" = "--fix" ] && fix=1
mapfile -t files < <(git ls-files '*.c' '*.cpp' '*.h')
if [ "$fix" = 1 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$cf" -i
  exit 0
fi
bad=()
# One line per misplaced stretch, "<file>:<line>:<col>: error: ...".
while IFS= read -r f; do bad+=("$f"); done < <(
  printf '%s\0' "${files[@]}" | xargs -0 -n 20 -P "$(nproc)" "$cf" --dry-run -Werror 2>&1 \
    | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ ${#bad[@]} -gt 0 ]; then
  echo "Not formatted as .clang-format says (tools/check-format.sh --fix formats them):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "Formatting: ${#files[@]} files as .clang-format says"

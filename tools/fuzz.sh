#!/usr/bin/env bash
# Runs every libFuzzer target of fuzz/ (or the ones named) for a while, as
# many at once as there are cores (VOXMIRA_SAN_JOBS),
# starting from its seed corpus in fuzz/corpus/<target>/. Builds them in
# build-san/ (tools/sanitize.sh's tree) first.
#   tools/fuzz.sh [-t seconds per target] [target...]   (default 15 s, or $VOXMIRA_FUZZ_SECONDS)
# New inputs go to build-san/fuzz-work/<target>/; an input that crashes,
# leaks or hangs is left in build-san/fuzz-artifacts/<target>/ and the run
# fails: mend the fault, then add the input to fuzz/corpus/<target>/ so it
# stays a regression seed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${VOXMIRA_FUZZ_SECONDS:-15}
if [ "${1:-}" = "-t" ]; then seconds=$2; shift 2; fi
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=($(cd fuzz/corpus && ls))
dir=${VOXMIRA_SAN_DIR:-build-san}
# VOXMIRA_FUZZ_BUILT=1: the targets are built already (.ci/run, which runs
# the sanitizer suite meanwhile; building here would configure its tree
# under it).
[ "${VOXMIRA_FUZZ_BUILT:-0}" = 1 ] || tools/sanitize.sh --build-only "${targets[@]/#/fuzz_}"

# Full stacks through Qt, so a leak inside it matches a suppression.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:fast_unwind_on_malloc=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/sanitizer/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
jobs=${VOXMIRA_SAN_JOBS:-$(nproc)}
# One target per core at a time: each fuzzer is a single process.
run() {
  local t=$1 work="$dir/fuzz-work/$1" artifacts="$dir/fuzz-artifacts/$1"
  mkdir -p "$work" "$artifacts"
  if "$dir/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
       -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "fuzz/corpus/$t" \
       >"$dir/fuzz-work/$t.log" 2>&1; then
    echo 0 >"$dir/fuzz-work/$t.rc"
  else
    echo 1 >"$dir/fuzz-work/$t.rc"
  fi
}
mkdir -p "$dir/fuzz-work"
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  echo "== fuzz_$t: ${seconds}s"
  rm -f "$dir/fuzz-work/$t.rc"
  run "$t" &
done
wait
failed=()
for t in "${targets[@]}"; do
  if [ "$(cat "$dir/fuzz-work/$t.rc" 2>/dev/null)" = 0 ]; then
    echo "fuzz_$t: $(grep -E "^stat::(number_of_executed_units|new_units_added)" "$dir/fuzz-work/$t.log" | tr '\n' ' ')"
  else
    tail -n 60 "$dir/fuzz-work/$t.log"
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz failures: ${failed[*]} (inputs in $dir/fuzz-artifacts/)"
  exit 1
fi

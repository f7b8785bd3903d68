#!/usr/bin/env bash
# Fuzzes every target: fuzz.sh [MINUTES] (default 30 per target), or fuzz.sh --seconds N.
# Builds build-fuzz, then runs the targets IXA_FUZZ_JOBS (default 4) at a time, each within
# IXA_FUZZ_RSS_MB (default 2048) of memory. Every run starts with the target's seeds and
# regression inputs (build-fuzz/corpus/fuzz_NAME, written by the build) and its own finds of
# earlier long runs (build-fuzz/fuzz-work/fuzz_NAME; the short run starts it empty). Failing
# inputs go to build-fuzz/findings/fuzz_NAME/. Prints one line per target and fails when any
# target found something.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=$((30 * 60))
fresh=0
case "${1:-}" in
  --seconds) seconds=$2; fresh=1 ;;
  "") ;;
  *) seconds=$(($1 * 60)) ;;
esac
jobs=${IXA_FUZZ_JOBS:-4}
rss=${IXA_FUZZ_RSS_MB:-2048}
build=$root/build-fuzz

if [ -z "${IXA_FUZZ_NO_BUILD:-}" ]; then
  CC=clang CXX=clang++ bash "$root/scripts/build.sh" build-fuzz -DIXA_FUZZ=ON -DIXA_TESTS=OFF \
    -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" >/dev/null
fi

# Every report of a sanitizer is fatal, and leaks count.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

run_one() {
  local target=$1 seconds=$2 rss=$3 build=$4 fresh=$5
  local work=$build/fuzz-work/$target findings=$build/findings/$target
  [ "$fresh" = 1 ] && rm -rf "$work"
  mkdir -p "$work" "$findings" "$build/corpus/$target"
  touch "$build/fuzz-logs/$target.log.start"
  local dict=()
  [ -f "$build/corpus/$target.dict" ] && dict=(-dict="$build/corpus/$target.dict")
  # An input is a finding when it runs past the timeout; slower inputs below it are no finding
  # (whole-screen fades are slow in the instrumented build), so no slow-unit files are written.
  "$build/bin/$target" -max_total_time="$seconds" -rss_limit_mb="$rss" -malloc_limit_mb="$rss" -timeout=60 \
    -report_slow_units=60 \
    -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" "$work" "$build/corpus/$target" \
    >"$build/fuzz-logs/$target.log" 2>&1 || true
}
export -f run_one
mkdir -p "$build/fuzz-logs"
targets=()
for f in "$build"/bin/fuzz_*; do [ -x "$f" ] && targets+=("$(basename "$f")"); done
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$rss" "$build" "$fresh"

failed=0
printf '%-16s %12s %8s %s\n' target executions coverage findings
for t in "${targets[@]}"; do
  log=$build/fuzz-logs/$t.log
  execs=$(grep -Eo 'stat::number_of_executed_units: [0-9]+' "$log" | awk '{print $2}' | tail -n1 || true)
  cov=$(grep -Eo 'cov: [0-9]+' "$log" | awk '{print $2}' | tail -n1 || true)
  finds=$(find "$build/findings/$t" -type f -newer "$log.start" 2>/dev/null | wc -l)
  # A run that stopped before its statistics (a crash of libFuzzer itself) counts as failed.
  if grep -qE '^(==[0-9]+==ERROR|SUMMARY: )' "$log" || [ "$finds" -gt 0 ] || [ -z "$execs" ]; then
    failed=1
    finds="${finds} ($(grep -m1 -E 'SUMMARY: |exiting' "$log" | cut -c1-120 || true), see $log)"
  fi
  printf '%-16s %12s %8s %s\n' "$t" "${execs:-?}" "${cov:-?}" "$finds"
done
exit $failed

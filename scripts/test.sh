#!/usr/bin/env bash
# Builds and runs every test: once normally, once under ASan+UBSan, then each fuzz target briefly.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

echo "== normal build"
bash "$root/scripts/build.sh" build
log=$(mktemp)
trap 'rm -f "$log"' EXIT
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" | tee -a "$log"

echo "== ASan+UBSan build"
bash "$root/scripts/build.sh" build-asan -DIXA_SANITIZE=ON -DIXA_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" | tee -a "$log"

echo "== fuzz targets"
CC=clang CXX=clang++ bash "$root/scripts/build.sh" build-fuzz -DIXA_FUZZ=ON -DIXA_TESTS=OFF \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined"
for f in "$root"/build-fuzz/bin/fuzz_*; do
  [ -x "$f" ] || continue
  corpus="$root/build-fuzz/corpus/$(basename "$f")"
  mkdir -p "$corpus"
  echo "-- $(basename "$f")"
  "$f" -max_total_time="${IXA_FUZZ_SECONDS:-20}" -print_final_stats=0 "$corpus" 2>&1 | tail -n 3
done

# One closing line over both test runs.
total=$(grep -Eo 'tests passed, 0 tests failed out of [0-9]+' "$log" | awk '{s += $NF} END {print s + 0}')
echo "ctest: $total passed, 0 failed"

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
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:abort_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" | tee -a "$log"

echo "== fuzz targets"
# Each target briefly, from its seeds and every input that ever made one fail.
bash "$root/scripts/fuzz.sh" --seconds "${IXA_FUZZ_SECONDS:-15}"

# One closing line over both test runs.
total=$(grep -Eo 'tests passed, 0 tests failed out of [0-9]+' "$log" | awk '{s += $NF} END {print s + 0}')
echo "ctest: $total passed, 0 failed"

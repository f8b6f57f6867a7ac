#!/usr/bin/env bash
# Builds and runs every test: a debug build under AddressSanitizer and
# UndefinedBehaviorSanitizer, a warning-free release build with its tests, the threaded
# host under ThreadSanitizer, and the fuzz targets (corpus replay, then a bounded run).
#   FUZZ_SECONDS (default 60) sets each fuzz target's run.
set -euo pipefail
cd "$(dirname "$0")/.."
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
jobs=$(nproc)
total=0
for flavour in asan release; do
  echo "== $flavour build"
  bash tools/build.sh "$flavour"
  echo "== $flavour tests"
  log="build/$flavour/ctest.log"
  (cd "build/$flavour" && ctest --output-on-failure -j "$jobs" --timeout 900) | tee "$log"
  total=$((total + $(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)))
done
echo "== thread sanitizer"
bash tools/tsan.sh
echo "== fuzzing"
bash tools/fuzz.sh "${FUZZ_SECONDS:-60}"
echo "$total passed, 0 failed"

#!/usr/bin/env bash
# Builds and runs every test: a debug build under AddressSanitizer and
# UndefinedBehaviorSanitizer, a warning-free release build with its tests, the threaded
# host under ThreadSanitizer, and the fuzz targets (corpus replay, then a bounded run).
# Ends with what ran, a line each, and the total of every run that passed.
#   FUZZ_SECONDS (default 60) sets each fuzz target's run.
#   CMAKE_BUILD_PARALLEL_LEVEL (default: the number of cores) sets every build's parallel
#   jobs, and CTEST_PARALLEL_LEVEL (default: the same) the tests run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
jobs=${CTEST_PARALLEL_LEVEL:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}
summary=()
total=0
for flavour in asan release; do
  echo "== $flavour build"
  bash tools/build.sh "$flavour"
  echo "== $flavour tests"
  log="build/$flavour/ctest.log"
  (cd "build/$flavour" && ctest --output-on-failure -j "$jobs" --timeout 900) | tee "$log"
  count=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  summary+=("$flavour build: $count tests passed, 0 failed")
  total=$((total + count))
done

echo "== thread sanitizer"
mkdir -p build
bash tools/tsan.sh | tee build/tsan.log
count=$(grep -c '^== tsan:' build/tsan.log || true)
summary+=("thread sanitizer: $count runs of the threaded host and tests, no reports")
total=$((total + count))

echo "== fuzzing"
seconds=${FUZZ_SECONDS:-60}
bash tools/fuzz.sh "$seconds" | tee build/fuzz.log
count=$(grep -c '^fuzz_[a-z0-9_]*: ok' build/fuzz.log || true)
replayed=$(grep -c '^== fuzz_[a-z0-9_]*: replaying' build/fuzz.log || true)
summary+=("fuzzing: $count targets fuzzed for $seconds s each after $replayed corpus replays, no failures")
total=$((total + count))

echo "== what ran"
printf '%s\n' "${summary[@]}"
echo "total: $total passed, 0 failed"

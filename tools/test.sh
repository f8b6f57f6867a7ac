#!/usr/bin/env bash
# Builds and runs every test: a debug build under AddressSanitizer and
# UndefinedBehaviorSanitizer, then a warning-free release build with its tests.
set -euo pipefail
cd "$(dirname "$0")/.."
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
jobs=$(nproc)
for flavour in asan release; do
  echo "== $flavour build"
  bash tools/build.sh "$flavour"
  echo "== $flavour tests"
  (cd "build/$flavour" && ctest --output-on-failure -j "$jobs" --timeout 900)
done

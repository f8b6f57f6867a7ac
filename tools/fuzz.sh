#!/usr/bin/env bash
# Builds every fuzz target (tests/fuzz/<name>_fuzz.cpp) with clang, libFuzzer and the
# address and undefined-behaviour sanitizers in build/fuzz, replays each committed corpus
# (tests/fuzz/corpus/<name>/, must pass), then fuzzes each target for the given time.
#   tools/fuzz.sh [seconds]      (default 60 per target; 0 only replays)
# New inputs go to build/fuzz/scratch/<name>/ (never into the committed corpus), crashing
# inputs to build/fuzz/artifacts/<name>/. Exits non-zero when any target fails.
# FUZZ_JOBS limits the parallel build (default: CMAKE_BUILD_PARALLEL_LEVEL, else all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${FUZZ_JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}
build=build/fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" \
  -DPLENDOR_FUZZ=ON -DPLENDOR_TESTS=OFF -DPLENDOR_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_targets -j "$jobs"

failed=()
for source in tests/fuzz/*_fuzz.cpp; do
  [ -e "$source" ] || continue
  name=$(basename "$source" _fuzz.cpp)
  binary="$build/bin/fuzz_$name"
  corpus="tests/fuzz/corpus/$name"
  scratch="$build/scratch/$name"
  artifacts="$build/artifacts/$name"
  log="$build/logs/$name"
  mkdir -p "$scratch" "$artifacts" "$build/logs"
  options=(-rss_limit_mb=2048 -timeout=10 "-artifact_prefix=$artifacts/")

  seeds=()
  if [ -d "$corpus" ]; then
    mapfile -t seeds < <(find "$corpus" -type f | sort)
  fi
  if [ "${#seeds[@]}" -gt 0 ]; then
    echo "== fuzz_$name: replaying ${#seeds[@]} corpus inputs"
    if ! "$binary" "${options[@]}" "${seeds[@]}" >"$log.replay" 2>&1; then
      tail -n 40 "$log.replay"
      echo "fuzz_$name: corpus replay FAILED (log $log.replay)"
      failed+=("$name")
      continue
    fi
  else
    echo "== fuzz_$name: no corpus in $corpus"
  fi

  [ "$seconds" -gt 0 ] || continue
  echo "== fuzz_$name: fuzzing for ${seconds} s"
  dirs=("$scratch")
  [ -d "$corpus" ] && dirs+=("$corpus")
  if ! "$binary" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 "${dirs[@]}" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz_$name: FAILED; inputs in $artifacts/ (log $log)"
    failed+=("$name")
    continue
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  corp=$(grep -o 'corp: [0-9]*/[0-9]*[a-zA-Z]*' "$log" | tail -n 1 | cut -d' ' -f2)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  echo "fuzz_$name: ok, ${runs:-?} runs, ${rate:-?} exec/s, coverage ${cov:-?}, corpus ${corp:-?} (inputs/bytes)"
done

if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzz: FAILED: ${failed[*]}"
  exit 1
fi
echo "fuzz: all targets passed"

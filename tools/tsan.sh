#!/usr/bin/env bash
# Builds the plug-in, the command-line host and the tests that cross threads under
# ThreadSanitizer (build/tsan), runs those tests, and renders pink noise through the
# threaded host: the audio on a render thread, idle ticks and parameter automation on the
# main thread. Every kind of parameter that reaches the audio thread is automated in one
# of the renders: the filter and oversampling modes, the meters, the gains and the phase,
# the bypass, the loudness matcher, the analyser feed, and every band parameter; once
# more with the editor open. Fails on any report.
#   JOBS (default: CMAKE_BUILD_PARALLEL_LEVEL, else the number of cores) sets the build's
#   parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLENDOR_TSAN=ON \
  -DPLENDOR_TESTS=ON -DPLENDOR_BENCH=OFF >/dev/null
tests=(tests_threads tests_road tests_reader)
jobs=${JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}
cmake --build build/tsan -j "$jobs" --target PlendorV4 plendor-host "${tests[@]}"

export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$PWD/tools/tsan.supp"

# The tests whose threads meet: the road and the display's spectrum frame queue, the
# recording reader's holder, the audio thread against every kind of change and a reset,
# FFTW's planner shared by instances on two threads, the editor's large drawing shared out
# in bands, and a host's registrations swapped while the audio thread calls them.
echo "== tsan: cross-thread tests"
build/tsan/bin/tests_threads
build/tsan/bin/tests_road --gtest_filter='SpectrumFrameQueue.*'
build/tsan/bin/tests_reader --gtest_filter='ReaderApi.ReplacementWaitsForTheHolder'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"${PYTHON:-/usr/bin/python3}" tools/make_pink_noise.py "$work/noise.wav" 2 48000 2

bands=(
  --set "Active 1=on" --set "Type 1=A - Low Cut" --set "Slope 1=24 dB"
  --set "Active 4=on" --set "Type 4=A - Peak"
  --set "Active 7=on" --set "Type 7=D - Peak"
  --set "Active 10=on" --set "Type 10=A - High Shelf"
  --automate "Freq 1=30:300" --automate "Freq 4=200:2k" --automate "Gain 4=-12:12"
  --automate "Q 7=0.5:4" --automate "Gain 7=6:-6" --automate "Gain 10=-6:6"
)
run() {
  local name=$1
  shift
  echo "== tsan: $name"
  if ! build/tsan/bin/plendor-host render "$work/noise.wav" "$work/out.wav" --block 256 "${bands[@]}" "$@"; then
    echo "tsan: the threaded render in $name failed (a report above, or an error)" >&2
    exit 1
  fi
}
run "zero latency"
run "LinearPhase Eco" --set "Filter Mode=LinearPhase Eco"
run "2x oversampling" --set "OS Mode=2x"
# Pro Tools is told the latency from the audio thread, whose listener then runs beside the
# main thread's changes: the oversampling moves the latency during the render.
run "MinimumPhase Eco, 2x to 4x, Pro Tools" --set "Filter Mode=MinimumPhase Eco" --automate "OS Mode=2x:4x" \
  --host "ProTools"
run "modes" --automate "Filter Mode=0:6" --automate "OS Mode=Off:4x"
run "meters, gains, phase, bypass, matcher" \
  --automate "Main Meter Mode=0:4" --automate "Main Meter Channel Mode=0:5" \
  --automate "Dual Gain Mode=0:1" --automate "Output Gain=-12:12" \
  --automate "Output L Gain=6:-6" --automate "Output R Gain=-6:6" --automate "Phase=0:1" \
  --automate "Filter Bypass=0:1" --automate "Levmatch Lite Mode=0:2" \
  --automate "LevmatchLiteGain=-6:6" --automate "Hold=0:1" --automate "Analyzer Mode=0:4"
run "band switches" \
  --automate "Active 4=0:1" --automate "Type 4=0:15" --automate "ChMode 4=0:4" \
  --automate "Slope 1=0:15" --automate "Solo 7=0:1" --automate "Active 12=0:1"
# The editor open while the audio runs: spectrum frames cross to the display, meters and
# LEDs refresh, and the automation redraws the curves.
echo "== tsan: editor open"
if ! build/tsan/bin/plendor-host editor "$work/editor.png" --render "$work/noise.wav" --block 256 "${bands[@]}" \
    --automate "Analyzer Mode=0:4" --automate "Main Meter Channel Mode=0:5" --automate "Filter Bypass=0:1" \
    >/dev/null; then
  echo "tsan: the render with the editor open failed (a report above, or an error)" >&2
  exit 1
fi
echo "tsan: no reports"

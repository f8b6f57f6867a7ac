#!/usr/bin/env bash
# Builds the plug-in and the command-line host under ThreadSanitizer (build/tsan) and
# renders pink noise through the threaded host: the audio on a render thread, idle ticks
# and parameter automation on the main thread, in zero latency, a FIR mode and with 2x
# oversampling, and once more with the editor open. Fails on any report.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLENDOR_TSAN=ON \
  -DPLENDOR_TESTS=OFF -DPLENDOR_BENCH=OFF >/dev/null
cmake --build build/tsan -j "${JOBS:-$(nproc)}" --target PlendorV4 plendor-host

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"${PYTHON:-/usr/bin/python3}" tools/make_pink_noise.py "$work/noise.wav" 3 48000 2

export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1"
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
run "MinimumPhase Eco, 2x, Pro Tools" --set "Filter Mode=MinimumPhase Eco" --set "OS Mode=2x" --host "Pro Tools"
# The editor open while the audio runs: spectrum frames cross to the display, meters and
# LEDs refresh, and the automation redraws the curves.
echo "== tsan: editor open"
if ! build/tsan/bin/plendor-host editor "$work/editor.png" --render "$work/noise.wav" --block 256 "${bands[@]}" \
    >/dev/null; then
  echo "tsan: the render with the editor open failed (a report above, or an error)" >&2
  exit 1
fi
echo "tsan: no reports"

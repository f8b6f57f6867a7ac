#!/usr/bin/env bash
# The render speed figure: 60 s of stereo 48 kHz pink noise through twelve "A - Peak"
# bands (50 Hz to 15 kHz, alternately +6 and -6 dB, Q 1) in zero latency with 256-frame
# blocks, timed inside the render calls by `plendor-host render --stats`.
#   tools/render_speed.sh [BUILD_DIR=build/release] [extra render options...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
shift || true
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"${PYTHON:-/usr/bin/python3}" tools/make_pink_noise.py "$work/pink.wav" 60 48000 2
bands=()
for b in $(seq 1 12); do
  freq=$(awk -v k="$b" 'BEGIN { printf "%.1f", 50 * (15000 / 50) ^ ((k - 1) / 11) }')
  gain=$(( b % 2 ? 6 : -6 ))
  bands+=(--set "Active $b=on" --set "Type $b=A - Peak" --set "Freq $b=$freq" --set "Gain $b=$gain" --set "Q $b=1")
done
"$build/bin/plendor-host" render "$work/pink.wav" "$work/out.wav" --block 256 --stats \
  --set "Filter Mode=Zero Latency" --set "OS Mode=Off" "${bands[@]}" "$@"

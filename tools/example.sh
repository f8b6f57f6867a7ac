#!/usr/bin/env bash
# Builds the release flavour and renders the bundled example (made by tools/make_example.py)
# through the plug-in with the command-line host: a low cut at 120 Hz, a 6 dB bell at 3 kHz
# and a 4 dB high shelf at 10 kHz.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh release
out=build/example-out.wav
build/release/bin/plendor-host render resources/examples/example.wav "$out" --stats \
  --set "Active 1=on" --set "Type 1=A - Low Cut" --set "Freq 1=120" --set "Slope 1=24 dB" \
  --set "Active 2=on" --set "Type 2=A - Peak" --set "Freq 2=3000" --set "Gain 2=6" --set "Q 2=1" \
  --set "Active 11=on" --set "Type 11=A - High Shelf" --set "Freq 11=10000" --set "Gain 11=4"
echo "The example rendered through PlendorV4 is in $out (the input: resources/examples/example.wav)."

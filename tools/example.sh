#!/usr/bin/env bash
# Builds the release flavour and renders the bundled example (made by tools/make_example.py)
# through the plug-in with the command-line host, with the factory preset "Master:Telephone"
# recalled as the preset browser recalls it (the bands of a telephone line: 400 Hz to 3.4 kHz).
# "plendor-host presets" lists the others. Then it opens the editor headless, renders the
# example again while the editor is open and writes the editor's picture: the spectra before
# and after the bands, the preset's summed response, the meters where the render left them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh release
out=build/example-out.wav
picture=build/example-editor.png
build/release/bin/plendor-host render resources/examples/example.wav "$out" --stats \
  --factory "Master:Telephone"
build/release/bin/plendor-host editor "$picture" --render resources/examples/example.wav \
  --factory "Master:Telephone" >/dev/null
echo "The example rendered through PlendorV4's preset \"Master:Telephone\" is in $out" \
  "(the input: resources/examples/example.wav); the editor's picture is in $picture."

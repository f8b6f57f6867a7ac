#!/usr/bin/env bash
# Builds the release flavour and runs the command-line host on the bundled example:
# it loads the plug-in through its component entry and lists its parameters.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh release
exec build/release/bin/plendor-host params

#!/usr/bin/env bash
# Configures and builds one flavour of the project.
#   tools/build.sh [release|asan]   (default: release)
#   CMAKE_BUILD_PARALLEL_LEVEL (default: the number of cores) sets the build's parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
flavour=${1:-release}
case "$flavour" in
  release) args=(-DCMAKE_BUILD_TYPE=Release -DPLENDOR_WERROR=ON) ;;
  asan)    args=(-DCMAKE_BUILD_TYPE=Debug -DPLENDOR_SANITIZE=ON -DPLENDOR_BENCH=OFF) ;;
  *) echo "build.sh: unknown flavour '$flavour' (release or asan)" >&2; exit 2 ;;
esac
cmake -S . -B "build/$flavour" -G Ninja "${args[@]}" >/dev/null
cmake --build "build/$flavour" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

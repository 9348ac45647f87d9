#!/usr/bin/env bash
# Configures and builds into the given folder (default build/), warnings as errors; extra
# arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVOLIN_WERROR=ON "$@" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"

#!/usr/bin/env bash
# Builds the program in Release into the given folder (default build-release/) and makes the
# Debian package dravolin_VERSION_amd64.deb there with CPack. Extra arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir=${1:-build-release}
shift || true
# Only what is installed is built: the tests and benchmarks are not part of the package.
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DDRAVOLIN_WERROR=ON \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON "$@" >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target dravolin dravolin_docs
(cd "$build_dir" && cpack -G DEB)

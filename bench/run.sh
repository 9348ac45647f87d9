#!/usr/bin/env bash
# Builds and runs the throughput benchmark: extraction against a plain copy of the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
./build/bench/dravolin_bench ./build/dravolin build/bench-data "${1:-9}"
./build/bench/dravolin_encoder_bench

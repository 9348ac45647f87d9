#!/usr/bin/env bash
# Builds the task-file fuzzer with clang (libFuzzer, AddressSanitizer) in build-fuzz/ and runs
# it for the given number of seconds (default 60). A crash or a sanitizer report fails the run
# and leaves the input that caused it in build-fuzz/. The corpus grows in build-fuzz/corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
seconds=${1:-60}
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVOLIN_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target dravolin_task_fuzz
mkdir -p build-fuzz/corpus
./build-fuzz/fuzz/dravolin_task_fuzz -max_total_time="$seconds" -dict=fuzz/task.dict \
  -timeout=20 -artifact_prefix=build-fuzz/ build-fuzz/corpus fuzz/seeds

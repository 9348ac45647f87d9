#!/usr/bin/env bash
# Builds the fuzzers with clang (libFuzzer, AddressSanitizer) in build-fuzz/ and runs them for
# the given number of seconds in all (default 60), half each: task files through the parser
# and the runner, and random settings through the whole capture against a plain reference.
# A crash or a sanitizer report fails the run and leaves the input that caused it in
# build-fuzz/. The corpora grow in build-fuzz/corpus-task and build-fuzz/corpus-capture.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
seconds=${1:-60}
half=$(( (seconds + 1) / 2 ))
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVOLIN_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target dravolin_task_fuzz dravolin_capture_fuzz
mkdir -p build-fuzz/corpus-task build-fuzz/corpus-capture
./build-fuzz/fuzz/dravolin_task_fuzz -max_total_time="$half" -dict=fuzz/task.dict \
  -timeout=20 -artifact_prefix=build-fuzz/ build-fuzz/corpus-task fuzz/seeds
./build-fuzz/fuzz/dravolin_capture_fuzz -max_total_time="$half" -timeout=20 \
  -max_len=512 -len_control=0 -artifact_prefix=build-fuzz/ build-fuzz/corpus-capture

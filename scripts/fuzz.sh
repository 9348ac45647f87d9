#!/usr/bin/env bash
# Builds the fuzzers with clang (libFuzzer, AddressSanitizer) in build-fuzz/ and runs each of
# them for the given number of seconds (default 30; the argument is per fuzzer, not in all):
# task files through the parser and the runner, random settings through the whole capture
# against a plain reference, and random bytes, formats and ranges through the analyses.
# A crash or a sanitizer report fails the run and leaves the input that caused it in
# build-fuzz/. The corpora grow in build-fuzz/corpus-task, build-fuzz/corpus-capture and
# build-fuzz/corpus-analysis.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
seconds=${1:-30}
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVOLIN_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target dravolin_task_fuzz dravolin_capture_fuzz
cmake --build build-fuzz -j "$(nproc)" --target dravolin_analysis_fuzz
mkdir -p build-fuzz/corpus-task build-fuzz/corpus-capture
./build-fuzz/fuzz/dravolin_task_fuzz -max_total_time="$seconds" -dict=fuzz/task.dict \
  -timeout=20 -artifact_prefix=build-fuzz/ build-fuzz/corpus-task fuzz/seeds
./build-fuzz/fuzz/dravolin_capture_fuzz -max_total_time="$seconds" -timeout=20 \
  -max_len=512 -len_control=0 -artifact_prefix=build-fuzz/ build-fuzz/corpus-capture
mkdir -p build-fuzz/corpus-analysis
./build-fuzz/fuzz/dravolin_analysis_fuzz -max_total_time="$seconds" -timeout=20 \
  -max_len=9000 -len_control=0 -artifact_prefix=build-fuzz/ build-fuzz/corpus-analysis

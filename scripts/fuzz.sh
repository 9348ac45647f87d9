#!/usr/bin/env bash
# Builds the fuzzers with clang (libFuzzer, AddressSanitizer) in build-fuzz/ and runs each for
# the given number of seconds (default 30), one line per target below. A crash, a sanitizer
# report or a difference from a fuzzer's model fails the run and leaves the input that caused
# it in build-fuzz/. The corpora grow in build-fuzz/corpus-NAME.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
seconds=${1:-30}
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVOLIN_FUZZ=ON >/dev/null

# fuzz TARGET NAME [OPTION or SEED FOLDER...]: builds TARGET and fuzzes it with its corpus.
fuzz() {
  local target=$1 corpus=build-fuzz/corpus-$2
  shift 2
  cmake --build build-fuzz -j "$(nproc)" --target "$target"
  mkdir -p "$corpus"
  "./build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=20 -artifact_prefix=build-fuzz/ "$corpus" "$@"
}

fuzz dravolin_task_fuzz task -dict=fuzz/task.dict fuzz/seeds
fuzz dravolin_capture_fuzz capture -max_len=512 -len_control=0
fuzz dravolin_encoded_fuzz encoded -max_len=4200 -len_control=0
fuzz dravolin_analysis_fuzz analysis -max_len=9000 -len_control=0

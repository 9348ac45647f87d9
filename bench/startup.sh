#!/usr/bin/env bash
# How fast the command line starts: the median of RUNS (default 200) runs each of
# `dravolin --help`, of a `detect` of one second of sound and of /bin/true (what starting any
# program costs on this machine), taken in turns in the same run so that the machine's load
# weighs on all three alike. Builds the program in Release into BUILD_DIR (default
# build-release/, as scripts/package.sh). Goal: `dravolin --help` within 15 ms.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build-release}
runs=${2:-200}
bash scripts/install-deps.sh
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DDRAVOLIN_WERROR=ON >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target dravolin >/dev/null
exe=$build_dir/dravolin

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One second of a 441 Hz tone, 16-bit stereo at 44.1 kHz, behind 4 KiB of zeros.
perl -e 'print "\0" x 4096; for my $i (0 .. 44099) { my $s = int(12000 * sin($i * 2 * 3.14159265 / 100)); print pack("s<s<", $s, $s) }' \
  >"$work/tone.raw"
"$exe" detect "$work/tone.raw" >/dev/null

# Microseconds that one run of the command takes, its output dropped.
time_one() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || true
  local end=$EPOCHREALTIME
  echo $(( ${end/./} - ${start/./} ))
}

for ((i = 0; i < runs; ++i)); do
  time_one "$exe" --help >>"$work/help"
  time_one "$exe" detect "$work/tone.raw" >>"$work/detect"
  time_one /bin/true >>"$work/true"
done

median_ms() { sort -n "$1" | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.2f", m / 1000 }'; }
echo "runs: $runs, load: $(cut -d' ' -f1 /proc/loadavg)"
echo "dravolin --help:  $(median_ms "$work/help") ms (goal: 15 ms)"
echo "dravolin detect:  $(median_ms "$work/detect") ms (one second of sound)"
echo "/bin/true:        $(median_ms "$work/true") ms"
echo "--help beyond /bin/true: $(awk -v h="$(median_ms "$work/help")" -v t="$(median_ms "$work/true")" 'BEGIN { printf "%.2f", h - t }') ms"

#!/usr/bin/env bash
# Presses the five test buttons (the first right after the window opens) and plays a loop in
# the seam editor's player for SECONDS (default 60) while CPU hogs keep the machine busy (8 of
# them, as when a user compiles beside it), records a private sound server's sink and reports
# every gap; then closes the window on a stopped server and times the close and the process's
# end. Click-to-sound is measured by bench/window.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
seconds=${1:-60}
out=build/bench-sound
stress --cpu 8 --timeout $((seconds + 90)) >/dev/null 2>&1 &
hogs=$!
trap 'kill $hogs 2>/dev/null || true; pkill -P $hogs 2>/dev/null || true' EXIT
sleep 2
echo "load: $(cut -d' ' -f1 /proc/loadavg)"
rm -f "$out/ending-at"
QT_QPA_PLATFORM=offscreen bash tests/qt/with-pulse.sh bash -c '
  status=0
  ./build/bench/dravolin_sound_bench "$1" "$2" || status=$?
  ended=$(date +%s%N)
  if [ -f "$1/ending-at" ]; then
    echo "process ended $(( (ended - $(cat "$1/ending-at")) / 1000000 )) ms after the last window closed"
  fi
  exit $status' sound-bench "$out" "$seconds"
echo "load: $(cut -d' ' -f1 /proc/loadavg)"

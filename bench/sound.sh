#!/usr/bin/env bash
# Plays a loop in the seam editor's player for SECONDS (default 60) while CPU hogs keep the
# machine busy (8 of them, as when a user compiles beside it), records a private sound
# server's sink and reports every gap. Click-to-sound is measured by bench/window.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
seconds=${1:-60}
stress --cpu 8 --timeout $((seconds + 30)) >/dev/null 2>&1 &
hogs=$!
trap 'kill $hogs 2>/dev/null || true; pkill -P $hogs 2>/dev/null || true' EXIT
sleep 2
echo "load: $(cut -d' ' -f1 /proc/loadavg)"
bash tests/qt/with-pulse.sh ./build/bench/dravolin_sound_bench build/bench-sound "$seconds"
echo "load: $(cut -d' ' -f1 /proc/loadavg)"

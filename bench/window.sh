#!/usr/bin/env bash
# Measures how quickly the window answers (start to visible window, Esc to exit, 終了 to exit
# during a 1 GiB capture, click to first sound), under Xvfb and a private sound server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
xvfb-run -a -s "-screen 0 2560x1440x24" bash tests/qt/with-pulse.sh ./build/bench/dravolin_window_bench ./build/dravolin build/bench-window "${1:-5}"

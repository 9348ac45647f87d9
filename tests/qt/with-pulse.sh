#!/usr/bin/env bash
# Runs a command against a private PulseAudio server of its own, with one null sink named
# testsink as the default, so that a test hears what the program plays without a sound card:
# its monitor source (testsink.monitor) records it. Everything lives in a private folder,
# removed at the end with the server. TEST_PULSE_PID names the server, for tests that stop it
# (SIGSTOP) to play against a server that never answers.
set -euo pipefail
dir=$(mktemp -d "${TMPDIR:-/tmp}/dravolin-pulse-XXXXXX")
chmod 700 "$dir"
pid=
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    kill -CONT "$pid" 2>/dev/null || true  # a stopped server takes its end once it runs again
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT

# norewinds: without it the sink drops the first few milliseconds of every stream.
HOME=$dir XDG_RUNTIME_DIR=$dir XDG_CONFIG_HOME=$dir/config PULSE_RUNTIME_PATH=$dir PULSE_STATE_PATH=$dir/state \
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target="file:$dir/pulse.log" \
  -L "module-native-protocol-unix auth-anonymous=1 socket=$dir/native" \
  -L "module-null-sink sink_name=testsink rate=44100 channels=2 format=s16le norewinds=1" &
pid=$!
export TEST_PULSE_PID=$pid
export PULSE_SERVER="unix:$dir/native"
export XDG_RUNTIME_DIR=$dir
for _ in $(seq 200); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
pactl set-default-sink testsink
"$@"

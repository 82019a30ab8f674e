#!/usr/bin/env bash
# Runs a command with a private PulseAudio server that plays into a null sink: Firefox and
# WebKitGTK start Web Audio only with a sound device, and a test machine has none. The
# server lives in a scratch folder and ends with the command.
# Usage: with-audio.sh COMMAND [ARGS...]
set -euo pipefail
command -v pulseaudio >/dev/null || { echo "pulseaudio not found: scripts/install-deps.sh web installs it" >&2; exit 1; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/ronda-pulse.XXXXXX")
pid=""
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
export PULSE_RUNTIME_PATH=$dir PULSE_STATE_PATH=$dir
# -n: none of the system's configuration, only these two modules.
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
  --load="module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
  --load="module-null-sink sink_name=ronda_null" >"$dir/log" 2>&1 &
pid=$!
export PULSE_SERVER=unix:$dir/native
for _ in $(seq 100); do
  [ -S "$dir/native" ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$dir/log" >&2; exit 1; }
  sleep 0.05
done
[ -S "$dir/native" ] || { echo "PulseAudio did not start" >&2; cat "$dir/log" >&2; exit 1; }
"$@"

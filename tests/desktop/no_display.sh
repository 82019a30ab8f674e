#!/usr/bin/env bash
# With no display the desktop app must say so and stop, not run on unseen through SDL's
# offscreen driver; asked for by name, the offscreen driver runs it.
# Usage: no_display.sh RONDA_BINARY
set -euo pipefail
ronda=$1
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export SDL_AUDIODRIVER=dummy

status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$ronda" --data-dir "$work" \
    2>"$work/stderr" || status=$?
if [ "$status" = 124 ]; then
    echo "FAIL: with no display the app kept running" >&2
    exit 1
fi
[ "$status" != 0 ] || { echo "FAIL: with no display the app exited 0" >&2; exit 1; }
grep -q 'no display' "$work/stderr" || { echo "FAIL: no message:" >&2; cat "$work/stderr" >&2; exit 1; }

env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen "$ronda" --data-dir "$work" \
    2>"$work/offscreen" &
pid=$!
for _ in $(seq 200); do
    grep -q 'first frame presented' "$work/offscreen" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
grep -q 'first frame presented' "$work/offscreen" ||
    { echo "FAIL: the offscreen driver, asked for, did not run the app:" >&2; cat "$work/offscreen" >&2; exit 1; }
kill -TERM "$pid"
wait "$pid" || true
pid=
echo "no display: refused; offscreen asked for: runs"

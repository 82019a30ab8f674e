#!/usr/bin/env bash
# What another copy holding data.ini.lock costs a copy on the settings screen: the wall time
# of 30 frames with a press among them (ronda-sim, frames run back to back, timed to the
# state line after them), with the lock
# free and with `flock -x data.ini.lock sleep 30` holding it, over 5 runs each (the median),
# and the ratio held / free. A store that never waits keeps the ratio near 1.
# Usage: bench/store_lock_bench.sh [RONDA_SIM]   (default: build/ronda-sim)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sim=${1:-$root/build/ronda-sim}
[ -x "$sim" ] || { echo "missing $sim: cmake --build --preset default --target ronda-sim" >&2; exit 2; }
command -v flock >/dev/null || { echo "needs flock (util-linux)" >&2; exit 2; }
work=$(mktemp -d)
holder=
cleanup() { [ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
script=$work/script
{
    echo "frames 1"; echo "tap oing"; echo "frames 1"; echo "tap obotonajustes"; echo "frames 14"
    echo "tap osuma"; echo "frames 15"; echo "state"
} >"$script"

# run_once: milliseconds from the start to the state line after the last frame (what any
# wait at exit costs is not a frame's, so it is left out). Line-buffered output, so the line
# is seen as it is written.
run_once() {
    local t0 line
    t0=$(date +%s%N)
    stdbuf -oL "$sim" --data-dir "$work/d" "$script" 2>/dev/null | while IFS= read -r line; do
        case $line in *'"state"'*) echo $((($(date +%s%N) - t0) / 1000000)) ;; esac
    done
}
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

mkdir -p "$work/d"
printf '[Datos]\ntiempo=60\n' >"$work/d/data.ini"
touch "$work/d/data.ini.lock"
free=$(for _ in 1 2 3 4 5; do run_once; done | median)
flock -x "$work/d/data.ini.lock" sleep 30 &
holder=$!
sleep 0.3
held=$(for _ in 1 2 3 4 5; do run_once; done | median)
echo "30 settings frames and a press, lock free: ${free} ms (median of 5)"
echo "the same while another process holds data.ini.lock: ${held} ms (median of 5)"
awk -v h="$held" -v f="$free" 'BEGIN { printf "ratio held / free: %.1f\n", h / (f > 0 ? f : 1) }'

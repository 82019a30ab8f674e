#!/usr/bin/env bash
# Desktop figures, all under one Xvfb in one run:
#   - CPU (share of one core, from /proc/PID/stat over 10 s) of the app idle on the main menu,
#     on a play screen before the round (the hint arrow bobs: a picture changes every frame)
#     and during a round, next to an empty SDL window presenting at 30 fps, and each as a
#     multiple of that window's share;
#   - the time from start to the first presented frame;
#   - how far a 15-second round's reveal-to-hide time, on the wall clock, is from 16 s
#     (the entry shows for 30 * (T + 1) frames).
# Usage: bench/desktop_bench.sh [BUILD_DIR]   (default: build; needs targets ronda, empty_window)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
ronda=$build/ronda
empty=$build/bench/empty_window
for b in "$ronda" "$empty"; do
    [ -x "$b" ] || { echo "missing $b: cmake --build $build --target ronda empty_window" >&2; exit 2; }
done
# shellcheck source=../tests/desktop/window.sh
source "$root/tests/desktop/window.sh"
SECONDS_MEASURED=10
tck=$(getconf CLK_TCK)

make_workdir

# Jiffies of user plus system time of a process, all its threads included.
jiffies() {
    sed -e 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}
# cpu_share PID...: the share of one core each process used over the measuring window.
cpu_share() {
    local before=() after=() p k
    for p in "$@"; do before+=("$(jiffies "$p")"); done
    local t0=$EPOCHREALTIME
    sleep $SECONDS_MEASURED
    local t1=$EPOCHREALTIME
    for p in "$@"; do after+=("$(jiffies "$p")"); done
    for k in "${!before[@]}"; do
        awk -v a="${before[$k]}" -v b="${after[$k]}" -v t0="$t0" -v t1="$t1" -v hz="$tck" \
            'BEGIN { printf "%.1f%%\n", 100 * (b - a) / hz / (t1 - t0) }'
    done
}
threads() {
    awk '/^Threads:/ { print $2 }' "/proc/$1/status"
}
# stamp FILE OUT: copies FILE's lines into OUT as they are written, each after the wall time
# it was seen at. tail follows with inotify, so this sleeps between lines.
stamp() {
    tail -n +1 -F --pid="$APP_PID" "$1" 2>/dev/null |
        while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done >"$2" &
}

start_xvfb
echo "Xvfb on $DISPLAY; renderer as SDL picks it (SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-default})"

# --- start-up: five cold starts of the app, to the first presented frame
starts=()
for run in 1 2 3 4 5; do
    rm -rf "$work/s" && mkdir -p "$work/s"
    : >"$work/s/stderr"
    t0=$EPOCHREALTIME
    APP_ERR=$work/s/stderr start_app "$ronda" --data-dir "$work/s" --size 450x800
    wait_for "$work/s/stderr" 'first frame presented' 10
    own=$(grep -o 'presented after [0-9]*' "$work/s/stderr" | grep -o '[0-9]*$')
    starts+=("$own")
    stop_app || true
done
sorted=$(printf '%s\n' "${starts[@]}" | sort -n | tr '\n' ' ')
median=$(printf '%s\n' "${starts[@]}" | sort -n | sed -n 3p)

# --- the app: main menu, then a 15-second round
mkdir -p "$work/data"
printf '[Datos]\ntiempo = 15\n' >"$work/data/data.ini"
: >"$work/trace"
# The yardstick's size, so the two windows present the same number of pixels.
APP_ERR=$work/stderr start_app "$ronda" --data-dir "$work/data" --trace "$work/trace" --size 450x800
stamp "$work/trace" "$work/stamped"
wait_for "$work/trace" '"screen":"inicio"'
settle 0.5
click_box 50 410 260 84 0.5  # English
wait_for "$work/trace" '"screen":"menu2"'
settle 1
read -r cpu_menu cpu_menu_x <<<"$(cpu_share "$APP_PID" "$XVFB_PID" | tr '\n' ' ')"
threads_app=$(threads "$APP_PID")
click_box 50 228 260 72 0.4  # PLAY
wait_for "$work/trace" '"screen":"menu"'
settle 0.5
click_box 36 24 312 62 0.3  # PICTIONARY
wait_for "$work/trace" '"screen":"temas"'
settle 0.5
read -r cpu_play cpu_play_x <<<"$(cpu_share "$APP_PID" "$XVFB_PID" | tr '\n' ' ')"
click_box 90 444 80 80 0.75  # the circle: reveal
wait_for "$work/trace" '"sound":"muestrapalabra"'
settle 0.5
read -r cpu_round cpu_round_x <<<"$(cpu_share "$APP_PID" "$XVFB_PID" | tr '\n' ' ')"
wait_for "$work/trace" '"sound":"fallo"' 25
settle 0.2
stop_app || true
sleep 0.2  # the stamping pipe ends with the app

reveal=$(grep '"sound":"muestrapalabra"' "$work/stamped" | head -n1)
hide=$(grep '"sound":"fallo"' "$work/stamped" | head -n1)
wall=$(awk -v a="${reveal%% *}" -v b="${hide%% *}" 'BEGIN { printf "%.3f", b - a }')
frames=$(( $(sed -E 's/.*"frame":([0-9]+).*/\1/' <<<"${hide#* }") - \
           $(sed -E 's/.*"frame":([0-9]+).*/\1/' <<<"${reveal#* }") ))
off=$(awk -v w="$wall" 'BEGIN { printf "%+.0f", (w - 16) * 1000 }')

# --- the yardstick: an empty window presenting at 30 fps
"$empty" 450x800 2>"$work/empty.err" &
EMPTY_PID=$!
for k in $(seq 100); do
    xdotool search --pid $EMPTY_PID --name 'Ronda empty window' >/dev/null 2>&1 && break
    sleep 0.05
done
settle 1
read -r cpu_empty cpu_empty_x <<<"$(cpu_share "$EMPTY_PID" "$XVFB_PID" | tr '\n' ' ')"
threads_empty=$(threads "$EMPTY_PID")
kill -TERM $EMPTY_PID
wait $EMPTY_PID || true

echo
echo "CPU, share of one core over ${SECONDS_MEASURED} s          app      Xvfb   threads"
printf '  ronda, idle on the main menu           %6s  %8s   %s\n' "$cpu_menu" "$cpu_menu_x" "$threads_app"
printf '  ronda, play screen before the round    %6s  %8s\n' "$cpu_play" "$cpu_play_x"
printf '  ronda, during a round (count running)  %6s  %8s\n' "$cpu_round" "$cpu_round_x"
printf '  empty window presenting at 30 fps      %6s  %8s   %s\n' "$cpu_empty" "$cpu_empty_x" "$threads_empty"
echo
echo "the app's share as a multiple of the empty window's:"
for pair in "main menu:$cpu_menu" "play screen before the round:$cpu_play" "round:$cpu_round"; do
    awk -v name="${pair%%:*}" -v a="${pair##*:}" -v e="$cpu_empty" \
        'BEGIN { sub("%", "", a); sub("%", "", e); printf "  %-30s %5.2f x\n", name, (e > 0 ? a / e : 0) }'
done
echo
echo "start to first presented frame (ms, five cold starts, the app's own clock from main):"
echo "  $sorted(median $median)"
echo
echo "15-second round, reveal (muestrapalabra) to hide (fallo):"
echo "  $frames frames (30 * (15 + 1) = 480 expected); wall clock ${wall} s, ${off} ms from 16 s"

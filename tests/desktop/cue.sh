#!/usr/bin/env bash
# The buzzer's cue in the real window: a round stopped by a press lays a coral flash over the
# picture for a moment (the front end's own effect, over what the draw list painted), and the
# picture is as before once it is over. The flash is written to the build tree to be looked at.
# Usage: cue.sh RONDA_BINARY SHOT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
ronda=$1
shots=$2

# shellcheck source=window.sh
source "$here/window.sh"
need_tools xdotool import convert

make_workdir
start_xvfb
mkdir "$work/data"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
APP_ERR=$work/stderr start_app "$ronda" --data-dir "$work/data" --trace "$work/trace" \
    --size 390x844 --seed 7 || fail "no window"
wait_for "$work/stderr" 'first frame presented' || fail "nothing presented"
settle
click_box 50 410 260 84 0.5  # oing
wait_for "$work/trace" '"screen":"menu2"' || fail "no main menu"
settle
click_box 50 228 260 72 0.4  # obotonjugar
wait_for "$work/trace" '"screen":"menu"' || fail "no game menu"
settle
click_box 36 24 312 62 0.3  # pictionary
wait_for "$work/trace" '"screen":"temas"' || fail "no play screen"
settle 0.5
click_box 90 444 80 80 0.75  # ocirculo: the start
wait_for "$work/trace" '"sound":"muestrapalabra"' || fail "the circle did not start the round"
settle 0.5
shot "$work/before.png"

# The paper right of the circle, below the back button: the app's background there.
p=$(read_geometry; to_window 180 "$(awk -v H="$CANVAS_H" 'BEGIN { print 444 + 0.75 * (H - 640) + 40 }')")
set -- $p
px() { convert "$1" -crop "1x1+$2+$3" -format '%[fx:int(255*r+.5)] %[fx:int(255*g+.5)] %[fx:int(255*b+.5)]' info:; }
read -r r0 g0 b0 <<<"$(px "$work/before.png" "$1" "$2")"

click_box 90 444 80 80 0.75  # ocirculo: the stop, with its buzzer
tinted=
for k in $(seq 8); do
    shot "$work/cue-$k.png"
    read -r r g b <<<"$(px "$work/cue-$k.png" "$1" "$2")"
    # Towards the coral (255, 107, 74): green and blue fall, red stays.
    if [ $((g0 - g)) -ge 8 ] && [ $((b0 - b)) -ge 8 ] && [ $((r0 - r)) -le 4 ]; then
        tinted=$work/cue-$k.png
        break
    fi
done
wait_for "$work/trace" '"sound":"fallo"' || fail "the stop press did not buzz"
[ -n "$tinted" ] || fail "no coral over the picture after the buzzer (paper $r0 $g0 $b0, last $r $g $b)"
mkdir -p "$shots"
cp "$tinted" "$shots/desktop-buzzer-cue.png"

# Over once the cue has run: the same paper as before, although the round has ended.
wait_count "$work/trace" '"sound":"fallo"' 2 || fail "the hide did not buzz"
settle 1.2
shot "$work/after.png"
cp "$work/after.png" "$shots/desktop-round-over.png"
read -r r g b <<<"$(px "$work/after.png" "$1" "$2")"
[ "$r $g $b" = "$r0 $g0 $b0" ] || fail "the picture kept a tint ($r $g $b, was $r0 $g0 $b0)"
stop_app || fail "the app did not end cleanly"
echo "desktop buzzer cue: passed"

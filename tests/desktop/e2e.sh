#!/usr/bin/env bash
# End to end through the real window: English, PLAY, PICTIONARY, then the circle. The trace
# must show the screens and sounds in order, and the word box must change on screen when the
# entry is revealed.
# Usage: e2e.sh RONDA_BINARY
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
ronda=$1

if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is not installed: skipping" >&2
    exit 77
fi
for tool in xdotool import compare; do
    command -v $tool >/dev/null || { echo "$tool is missing (install xdotool imagemagick)" >&2; exit 1; }
done
# shellcheck source=window.sh
source "$here/window.sh"

make_workdir
fail() {
    echo "FAIL: $*" >&2
    echo "--- trace" >&2
    cat "$work/trace" >&2 || true
    echo "--- standard error" >&2
    cat "$work/stderr" >&2 || true
    exit 1
}

start_xvfb
mkdir "$work/data"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-}  # no device here: the app falls back by itself
# D-Bus and the GL driver (loaded by SDL) keep allocations to the end; they are not ours.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
# Wider than the canvas and at an odd scale (760 / 640), so clicks must go through the same
# letterbox as the picture: bars left and right.
APP_ERR=$work/stderr start_app "$ronda" --data-dir "$work/data" --trace "$work/trace" \
    --size 600x760 --seed 7 || fail "no window"

wait_for "$work/trace" '"screen":"inicio"' || fail "no start screen"
wait_for "$work/stderr" 'first frame presented' || fail "nothing presented"
settle
click_box 50 410 260 84 0.5  # oing
wait_for "$work/trace" '"screen":"menu2"' || fail "English did not lead to the main menu"
settle
click_box 50 228 260 72 0.4  # obotonjugar
wait_for "$work/trace" '"screen":"menu"' || fail "PLAY did not lead to the game menu"
settle
click_box 36 24 312 62 0.3  # pictionary
wait_for "$work/trace" '"screen":"temas"' || fail "PICTIONARY did not open its play screen"
settle 0.5
box=$(region 16 300 328 136 0 0.5)  # orecuadrob
shot "$work/hidden.png"
click_box 90 444 80 80 0.75  # ocirculo
wait_for "$work/trace" '"sound":"muestrapalabra"' || fail "the circle did not reveal"
settle 0.5
shot "$work/shown.png"

# The screens and sounds, in order, with nothing else among them.
events=$(grep -oE '"(screen|sound)":"[a-z0-9]+"' "$work/trace" | tr '\n' ' ')
expected='"screen":"inicio" "sound":"clic" "screen":"menu2" "sound":"clic" "screen":"menu" '
expected+='"sound":"clic" "screen":"temas" "sound":"muestrapalabra" '
[ "$events" = "$expected" ] || fail "events out of order: $events"
# The banner went up once, in the window's bottom right corner (600 - 320, 760 - 50).
[ "$(grep -c '"banner":' "$work/trace")" = 1 ] || fail "not one banner"
grep -q '"banner":{"x":280,"y":710}' "$work/trace" || fail "banner not in the corner"

# The word box: "---" before, the entry after. The rest of the picture is not compared.
changed=$(compare -metric AE -extract "$box" "$work/hidden.png" "$work/shown.png" null: 2>&1 ||
    true)
changed=${changed%% *}
[[ "$changed" =~ ^[0-9.e+]+$ ]] || fail "compare said: $changed"
awk -v n="$changed" 'BEGIN { exit !(n > 200) }' || fail "the word box did not change ($changed px)"
# ... and a region nothing should touch stays put: the back button.
same=$(compare -metric AE -extract "$(region 188 456 156 56 0.75)" "$work/hidden.png" \
    "$work/shown.png" null: 2>&1 || true)
same=${same%% *}
awk -v n="$same" 'BEGIN { exit !(n == 0) }' || fail "the back button changed ($same px)"

# Every image and every glyph was there.
if grep -E 'no image|cannot draw|fonts lack' "$work/stderr"; then fail "missing art or glyphs"; fi

# A resized window (a turned tablet): the banner goes to the new corner, logged again.
xdotool windowsize "$WID" 500 700
wait_for "$work/trace" '"banner":{"x":180,"y":650}' || fail "the banner did not follow the window"
grep -q '"log":"Moving banner: 180,650"' "$work/trace" || fail "no log line for the new place"
[ "$(grep -c '"log":"Add banner"' "$work/trace")" = 1 ] || fail "a second banner was added"

stop_app || fail "the app did not end cleanly"
tail -n1 "$work/trace" | grep -q '"exit":true' || fail "closing the window wrote no exit line"
echo "desktop end-to-end: passed"

#!/usr/bin/env bash
# End to end with the keyboard only, in the real window under Xvfb: Shift+Tab and Tab to
# English, the settings screen's minus by Enter, Esc back, PLAY, PASSWORD, Space for the
# circle, a whole 15-second round, Esc back again and the exit by Enter. The trace must show
# every screen and sound in order, the back delay and the round's length in frames; the
# window's title must name the screen, and the focus ring must show around the control.
# Usage: keys.sh RONDA_BINARY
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
printf '[Datos]\ntiempo=30\n' >"$work/data/data.ini"  # one press of minus makes it 15
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
APP_ERR=$work/stderr start_app "$ronda" --data-dir "$work/data" --trace "$work/trace" \
    --size 450x800 --seed 11 || fail "no window"
xdotool windowfocus --sync "$WID" 2>/dev/null || true  # no window manager gives the focus

key() {
    xdotool key --clearmodifiers "$@"
    settle 0.15
}
# A screen's controls reach the keys with its first drawn frame, a frame after it is entered.
arrive() {
    wait_count "$work/trace" "\"screen\":\"$1\"" "${2:-1}" || fail "$3"
    settle 0.2
}
title_is() {
    local t k
    for k in $(seq 40); do
        t=$(xdotool getwindowname "$WID")
        [ "$t" = "$1" ] && return 0
        sleep 0.05
    done
    fail "window title '$t', expected '$1'"
}
# frame_of PATTERN [N]: the frame of the Nth trace line matching PATTERN (default the last).
frame_of() {
    grep -E -- "$1" "$work/trace" | sed -n "${2:-\$}p" | grep -oE '"frame":[0-9]+' | cut -d: -f2
}

wait_for "$work/trace" '"screen":"inicio"' || fail "no start screen"
wait_for "$work/stderr" 'first frame presented' || fail "nothing presented"
settle 0.5
title_is "Ronda — Elige idioma · Choose a language"

# The ring: the band just above the Spanish choice changes when Tab gives it the focus.
shot "$work/before.png"
key Tab
shot "$work/ring.png"
band=$(region 44 292 272 10 0.5)  # oesp's top edge, which keeps to the middle
changed=$(compare -metric AE -extract "$band" "$work/before.png" "$work/ring.png" null: 2>&1 ||
    true)
changed=${changed%% *}
awk -v n="$changed" 'BEGIN { exit !(n > 100) }' || fail "no focus ring above the choice ($changed px)"

key shift+Tab  # back round to the last control: English
key Return
arrive menu2 1 "Shift+Tab and Enter did not choose English"
title_is "Ronda — Main menu"

key Tab Tab Tab Tab  # PLAY, rate, instructions, settings
key Return
arrive settings 1 "Enter on the settings button"
title_is "Ronda — Settings: round time"
key Tab  # minus, the first control in reading order
key Return
settle 0.6  # the step lands 10 frames after the touch
key Escape
arrive menu2 2 "Esc did not go back"
back=$(( $(frame_of '"screen":"menu2"') - $(frame_of '"sound":"clic"') ))
[ "$back" = 21 ] || fail "the main menu came $back frames after the back press, not 21"

key Tab  # PLAY
key Return
arrive menu 1 "Enter on PLAY"
key Tab Tab Tab Tab  # PICTIONARY, DEFINER, EIGHT WORDS, PASSWORD
key Return
arrive temas 1 "Enter on PASSWORD"
title_is "Ronda — PASSWORD"
key space  # nothing focused: the circle
wait_for "$work/trace" '"sound":"muestrapalabra"' || fail "Space did not start the round"
wait_for "$work/trace" '"sound":"fallo"' 25 || fail "the round did not end"
round=$(( $(frame_of '"sound":"fallo"') - $(frame_of '"sound":"muestrapalabra"') ))
[ "$round" = 480 ] || fail "the entry showed $round frames, not 30 x (15 + 1): minus missed?"

key Escape
arrive menu2 3 "Esc did not leave the play screen"
key Tab Tab Tab Tab Tab  # ... EXIT, which acts while held: a key's tap is enough
key Return
wait_for "$work/trace" '"exit":true' || fail "Enter on EXIT did not end the app"
wait "$APP_PID" || fail "the app did not end cleanly"
APP_PID=

events=$(grep -oE '"(screen|sound)":"[a-z0-9]+"|"exit":true' "$work/trace" | tr '\n' ' ')
expected='"screen":"inicio" "sound":"clic" "screen":"menu2" "sound":"clic" "screen":"settings" '
expected+='"sound":"clic" "screen":"menu2" "sound":"clic" "screen":"menu" "sound":"clic" '
expected+='"screen":"temas" "sound":"muestrapalabra" "sound":"fallo" "sound":"clic" '
expected+='"screen":"menu2" "exit":true '
[ "$events" = "$expected" ] || fail "events out of order: $events"
grep -q 'tiempo *= *15' "$work/data/data.ini" || fail "the minus step was not stored"
echo "desktop keys end-to-end: passed"

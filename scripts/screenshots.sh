#!/usr/bin/env bash
# Screenshots of the desktop app for docs/screenshots/: the start screen, then for each
# language the main menu, the settings screen, the game menu, a revealed PASSWORD round and
# its rules panel. Drives the real window under Xvfb with xdotool.
# Usage: scripts/screenshots.sh [RONDA_BINARY] [OUT_DIR] [WxH]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
ronda=${1:-$root/build/ronda}
out=${2:-$root/docs/screenshots}
size=${3:-450x800}
[ -x "$ronda" ] || { echo "no app at $ronda: build the ronda target first" >&2; exit 2; }
# shellcheck source=../tests/desktop/window.sh
source "$root/tests/desktop/window.sh"

make_workdir
mkdir -p "$out"
start_xvfb

# One run per language: the language is chosen on the start screen only.
for lang in es en; do
    rm -rf "$work/data" "$work/trace"
    mkdir "$work/data"
    APP_ERR=$work/stderr start_app "$ronda" --data-dir "$work/data" --trace "$work/trace" \
        --size "$size" --seed 4
    t=$work/trace
    wait_for "$t" '"screen":"inicio"'
    settle 0.5
    [ $lang = es ] && shot "$out/desktop-start.png"
    if [ $lang = es ]; then click_box 50 300 260 84; else click_box 50 410 260 84; fi
    wait_for "$t" '"screen":"menu2"'
    settle
    shot "$out/desktop-menu2-$lang.png"
    click_box 234 300 76 60  # settings
    wait_for "$t" '"screen":"settings"'
    settle
    shot "$out/desktop-settings-$lang.png"
    click_box 110 420 140 50  # back: the main menu comes 20 frames later
    wait_count "$t" '"screen":"menu2"' 2
    settle
    click_box 50 214 260 72  # play
    wait_for "$t" '"screen":"menu"'
    settle
    shot "$out/desktop-menu-$lang.png"
    click_box 64 264 260 64  # password
    wait_for "$t" '"screen":"temas"'
    settle
    click_box 136 422 88 88  # the circle
    wait_for "$t" '"sound":"muestrapalabra"'
    settle 1.2  # let the count go down once
    shot "$out/desktop-password-$lang.png"
    click_box 306 243 46 38  # the panel toggle
    wait_count "$t" '"sound":"clic"' 5
    settle
    shot "$out/desktop-rules-$lang.png"
    stop_app
done
ls "$out"/desktop-*.png

#!/usr/bin/env bash
# Screenshots of the desktop app for docs/screenshots/: for each language the start screen,
# the main menu, the settings screen, the game menu, every play screen with its entry shown,
# and the rules panel. Drives the real window under Xvfb with xdotool, on a 1366 x 768 screen,
# in the window the app opens by itself (or WxH when given).
# Usage: scripts/screenshots.sh [RONDA_BINARY] [OUT_DIR] [WxH]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
ronda=${1:-$root/build/ronda}
out=${2:-$root/docs/screenshots}
size=${3:-}
[ -x "$ronda" ] || { echo "no app at $ronda: build the ronda target first" >&2; exit 2; }
# shellcheck source=../tests/desktop/window.sh
source "$root/tests/desktop/window.sh"

make_workdir
mkdir -p "$out"
export XVFB_SCREEN=${XVFB_SCREEN:-1366x768}
start_xvfb

# play GAME_BOX...: from the main menu into a game, reveal, shoot, then back to the main menu.
play() {
    local name=$1 n_menu n_games
    shift
    n_menu=$(grep -c '"screen":"menu2"' "$t")
    n_games=$(grep -c '"screen":"menu"}' "$t" || true)
    click_box 50 228 260 72 0.4  # play
    wait_count "$t" '"screen":"menu"\}' $((n_games + 1))
    settle
    click_box "$@"
    wait_for "$t" '"screen":"(temas|reight|rmovies)"'
    settle
    click_box 90 444 80 80 0.75  # the circle
    settle 1.2  # the count goes down once
    shot "$out/desktop-$name-$lang.png"
    if [ "$name" = password ]; then
        click_box 306 249 46 44  # the panel toggle
        settle
        shot "$out/desktop-rules-$lang.png"
    fi
    click_box 188 456 156 56 0.75  # back: the main menu comes 20 frames later
    wait_count "$t" '"screen":"menu2"' $((n_menu + 1))
    settle
}

# One run per language: the language is chosen on the start screen only.
for lang in es en; do
    rm -rf "$work/data" "$work/trace"
    mkdir "$work/data"
    # shellcheck disable=SC2046
    APP_ERR=$work/stderr start_app "$ronda" --data-dir "$work/data" --trace "$work/trace" \
        --seed 4 $([ -n "$size" ] && echo --size "$size")
    t=$work/trace
    wait_for "$t" '"screen":"inicio"'
    settle 0.5
    [ $lang = es ] && shot "$out/desktop-start.png"
    if [ $lang = es ]; then click_box 50 300 260 84 0.5; else click_box 50 410 260 84 0.5; fi
    wait_for "$t" '"screen":"menu2"'
    settle
    shot "$out/desktop-menu2-$lang.png"
    click_box 234 316 76 60 0.4  # settings
    wait_for "$t" '"screen":"settings"'
    settle
    shot "$out/desktop-settings-$lang.png"
    click_box 184 524 156 56 1  # back
    wait_count "$t" '"screen":"menu2"' 2
    settle
    click_box 50 228 260 72 0.4  # play
    wait_for "$t" '"screen":"menu"'
    settle
    shot "$out/desktop-menu-$lang.png"
    stop_app || true  # and again from the start, for the play screens
    rm -f "$work/trace"
    APP_ERR=$work/stderr start_app "$ronda" --data-dir "$work/data" --trace "$work/trace" \
        --seed 4 $([ -n "$size" ] && echo --size "$size")
    wait_for "$t" '"screen":"inicio"'
    settle 0.5
    if [ $lang = es ]; then click_box 50 300 260 84 0.5; else click_box 50 410 260 84 0.5; fi
    wait_for "$t" '"screen":"menu2"'
    settle
    play pictionary 36 24 312 62 0.3
    play password 36 246 312 62 0.3
    play eight 36 172 312 62 0.3
    play movies 36 320 312 62 0.3
    stop_app || true
done
ls "$out"/desktop-*.png

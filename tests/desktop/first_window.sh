#!/usr/bin/env bash
# The window the app opens by itself fits the screen it opens on, at a phone's shape, on a
# 1366 x 768 and a 1280 x 720 laptop screen; F11 makes it fill the screen, with the picture
# centred on the app's own paper, and F11 again brings the window back.
# Usage: first_window.sh RONDA_BINARY
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
ronda=$1

if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is not installed: skipping" >&2
    exit 77
fi
for tool in xdotool import convert; do
    command -v $tool >/dev/null || { echo "$tool is missing (install xdotool imagemagick)" >&2; exit 1; }
done
# shellcheck source=window.sh
source "$here/window.sh"
make_workdir
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
fail() {
    echo "FAIL: $*" >&2
    cat "$work/stderr" >&2 || true
    exit 1
}
# The colour of one window pixel, as ImageMagick names it.
pixel() {
    import -window "$WID" "$work/shot.png"
    convert "$work/shot.png" -format "%[pixel:p{$1,$2}]" info:
}
paper=$(convert xc:'#fdf6e3' -format '%[pixel:p{0,0}]' info:)

# A window manager, as on a laptop: it draws the title bar and carries out fullscreen.
command -v openbox >/dev/null || { echo "openbox is missing (scripts/install-deps.sh desktop)" >&2; exit 1; }

for screen in 1366x768 1280x720; do
    sw=${screen%x*} sh=${screen#*x}
    XVFB_SCREEN=$screen start_xvfb
    openbox --sm-disable >/dev/null 2>&1 &
    WM_PID=$!
    sleep 0.5
    mkdir -p "$work/data"
    : >"$work/trace"
    APP_ERR=$work/stderr start_app "$ronda" --data-dir "$work/data" --trace "$work/trace" ||
        fail "no window"
    wait_for "$work/stderr" 'first frame presented' || fail "nothing presented"
    read_geometry
    # The frame the window manager puts around it must fit too.
    top=$(xwininfo -id "$WID" 2>/dev/null | sed -n 's/.*Absolute upper-left Y: *//p')
    echo "$screen: first window ${WIN_W}x${WIN_H} at y ${top:-?}, canvas 360x$CANVAS_H"
    [ "$WIN_W" -le "$sw" ] && [ $(( ${top:-0} + WIN_H )) -le "$sh" ] ||
        fail "${WIN_W}x${WIN_H} at y ${top:-?} does not fit $screen"
    [ "$WIN_H" -ge $((sh * 4 / 5)) ] || fail "${WIN_W}x${WIN_H} wastes the $screen screen"
    awk -v w="$WIN_W" -v h="$WIN_H" 'BEGIN { r = w / h / (390 / 844); exit !(r > 0.99 && r < 1.01) }' ||
        fail "${WIN_W}x${WIN_H} is not a phone's shape"

    xdotool windowfocus --sync "$WID" 2>/dev/null || xdotool windowfocus "$WID"
    xdotool key F11
    for k in $(seq 100); do
        read_geometry
        [ "$WIN_W" = "$sw" ] && [ "$WIN_H" = "$sh" ] && break
        sleep 0.05
    done
    [ "$WIN_W" = "$sw" ] && [ "$WIN_H" = "$sh" ] || fail "F11 gave ${WIN_W}x${WIN_H}, not $screen"
    settle 0.5
    # The canvas (360 x 640 on a wide screen) stands centred; its sides are the app's paper.
    [ "$CANVAS_X" -gt 0 ] || fail "no sides on a wide screen?"
    [ "$(pixel 4 $((sh / 2)))" = "$paper" ] || fail "left side is $(pixel 4 $((sh / 2)))"
    [ "$(pixel $((sw - 4)) $((sh / 3)))" = "$paper" ] || fail "right side is not the paper"
    # The start screen was laid out again for the wide screen: a click where English now
    # stands picks it.
    click_box 50 410 260 84 0.5
    wait_for "$work/trace" '"screen":"menu2"' || fail "English not where the new layout puts it"
    xdotool windowfocus --sync "$WID" 2>/dev/null || xdotool windowfocus "$WID"
    xdotool key F11
    for k in $(seq 100); do
        read_geometry
        [ "$WIN_W" -lt "$sw" ] && break
        sleep 0.05
    done
    [ "$WIN_W" -lt "$sw" ] || fail "F11 again kept the window at ${WIN_W}x${WIN_H}"
    stop_app || fail "the app did not end cleanly"
    kill $WM_PID 2>/dev/null || true
    wait $WM_PID 2>/dev/null || true
    stop_xvfb
done
echo "desktop first window and fullscreen: passed"

#!/usr/bin/env bash
# The buzzer's cue in the real window: a round stopped by a press lays a coral layer over the
# picture (the front end's own effect, over what the draw list painted), and the picture is as
# before once it is over. With the desktop's animations on, a brief flash, over by the middle
# of the second after the buzzer; with them off (GNOME's enable-animations, read through
# GSettings), a soft change of colour, never as strong as the flash and still there then. The
# cues are written to the build tree to be looked at.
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
mkdir -p "$shots"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

px() { convert "$1" -crop "1x1+$2+$3" -format '%[fx:int(255*r+.5)] %[fx:int(255*g+.5)] %[fx:int(255*b+.5)]' info:; }
# Seconds since $t0, from bash's own clock (no process started for it).
since() { awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f\n", b - a }'; }

# cue MODE: flash (animations on) or soft (animations off).
cue() {
    local mode=$1 run=$work/$1
    mkdir -p "$run/data" "$run/config/glib-2.0/settings"
    if [ "$mode" = soft ]; then
        printf '[org/gnome/desktop/interface]\nenable-animations=false\n' \
            >"$run/config/glib-2.0/settings/keyfile"
        export GSETTINGS_BACKEND=keyfile
    else
        export GSETTINGS_BACKEND=memory  # the defaults, whatever this machine's desktop says
    fi
    export XDG_CONFIG_HOME=$run/config
    APP_ERR=$work/stderr start_app "$ronda" --data-dir "$run/data" --trace "$work/trace" \
        --size 390x844 --seed 7 || fail "$mode: no window"
    wait_for "$work/stderr" 'first frame presented' || fail "$mode: nothing presented"
    settle
    click_box 50 410 260 84 0.5  # oing
    wait_for "$work/trace" '"screen":"menu2"' || fail "$mode: no main menu"
    settle
    click_box 50 228 260 72 0.4  # obotonjugar
    wait_for "$work/trace" '"screen":"menu"' || fail "$mode: no game menu"
    settle
    click_box 36 24 312 62 0.3  # pictionary
    wait_for "$work/trace" '"screen":"temas"' || fail "$mode: no play screen"
    settle 0.5
    click_box 90 444 80 80 0.75  # ocirculo: the start
    wait_for "$work/trace" '"sound":"muestrapalabra"' || fail "$mode: the circle did not start the round"
    settle 0.5
    shot "$run/before.png"

    # The paper right of the circle, below the back button: the app's background there.
    local p r0 g0 b0 r g b
    p=$(read_geometry; to_window 180 "$(awk -v H="$CANVAS_H" 'BEGIN { print 444 + 0.75 * (H - 640) + 40 }')")
    set -- $p
    read -r r0 g0 b0 <<<"$(px "$run/before.png" "$1" "$2")"

    click_box 90 444 80 80 0.75  # ocirculo: the stop, with its buzzer
    t0=$EPOCHREALTIME
    # Shots for 1.3 s, one starting 0.6 s after the press: by then a flash has ended (it lasts
    # 0.5 s from the buzzer, a frame or two after the press) and a second cue cannot have come
    # yet (at most one a second), while the soft change is at its fullest.
    local k=0 from to
    : >"$run/shots"
    while :; do
        from=$(since)
        awk -v t="$from" 'BEGIN { exit !(t > 1.3) }' && break
        if awk -v t="$from" 'BEGIN { exit !(t > 0.45 && t < 0.6) }'; then
            sleep "$(awk -v t="$from" 'BEGIN { print 0.6 - t }')"
            from=$(since)
        fi
        k=$((k + 1))
        shot "$run/cue-$k.png"
        to=$(since)
        echo "$k $from $to" >>"$run/shots"
    done
    wait_for "$work/trace" '"sound":"fallo"' || fail "$mode: the stop press did not buzz"

    # Towards the coral (255, 107, 74): green and blue fall, red stays.
    local tinted= strongest=0 mid=0 mid_tinted=0 drop
    while read -r k from to; do
        read -r r g b <<<"$(px "$run/cue-$k.png" "$1" "$2")"
        drop=$((g0 - g))
        [ "$drop" -gt "$strongest" ] && strongest=$drop
        local is=0
        if [ "$drop" -ge 8 ] && [ $((b0 - b)) -ge 8 ] && [ $((r0 - r)) -le 4 ]; then
            is=1
            [ -n "$tinted" ] || tinted=$run/cue-$k.png
        fi
        if awk -v a="$from" -v b="$to" 'BEGIN { exit !(a >= 0.6 && b <= 0.98) }'; then
            mid=$((mid + 1))
            mid_tinted=$((mid_tinted + is))
        fi
    done <"$run/shots"
    [ -n "$tinted" ] || fail "$mode: no coral over the picture after the buzzer (paper $r0 $g0 $b0)"
    [ "$mid" -gt 0 ] || fail "$mode: no shot taken between 0.6 and 0.98 s: $(tr '\n' ';' <"$run/shots")"
    if [ "$mode" = soft ]; then
        # The soft change holds 0.22 of the coral at most: a fall of green of about 31.
        [ "$strongest" -le 40 ] || fail "soft: as strong as a flash (green fell by $strongest)"
        [ "$mid_tinted" -eq "$mid" ] || fail "soft: gone too soon ($mid_tinted of $mid shots tinted)"
        cp "$tinted" "$shots/desktop-buzzer-soft.png"
    else
        [ "$mid_tinted" -eq 0 ] || fail "flash: still there at 0.6 s ($mid_tinted of $mid shots tinted)"
        cp "$tinted" "$shots/desktop-buzzer-cue.png"
    fi

    # Over once the cue has run: the same paper as before, although the round has ended.
    wait_count "$work/trace" '"sound":"fallo"' 2 || fail "$mode: the hide did not buzz"
    settle 2
    shot "$run/after.png"
    [ "$mode" = soft ] || cp "$run/after.png" "$shots/desktop-round-over.png"
    read -r r g b <<<"$(px "$run/after.png" "$1" "$2")"
    [ "$r $g $b" = "$r0 $g0 $b0" ] || fail "$mode: the picture kept a tint ($r $g $b, was $r0 $g0 $b0)"
    stop_app || fail "$mode: the app did not end cleanly"
    rm -f "$work/trace"
    echo "desktop buzzer cue, $mode: passed (strongest fall of green $strongest; $mid_tinted of $mid shots tinted at 0.6-0.98 s)"
}

cue flash
cue soft

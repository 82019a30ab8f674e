# Helpers for driving the desktop app under Xvfb: sourced by the end-to-end test, the
# screenshot script and the benchmark. Clicks are given in canvas units (360 wide, as tall as
# the window's aspect gives, never under 640) and turned into window pixels with the same fit
# the app uses. Boxes are given as layout.cpp does: for the 640-high canvas, with how far they
# follow a taller one (ANCHOR: the share of the extra height the top moves down; GROW: the
# share the height grows).

# Starts Xvfb on a free display and exports DISPLAY; sets XVFB_PID. Xvfb picks the display
# itself (-displayfd), so tests and scripts started at the same moment never share one. The
# screen is larger than any window we open, since import clips to it.
start_xvfb() {
    local out n= k
    out=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1600x1400}x24" -nolisten tcp 3>"$out" \
        >/dev/null 2>&1 &
    XVFB_PID=$!
    for k in $(seq 200); do
        n=$(tr -dc 0-9 <"$out")
        [ -n "$n" ] && grep -q $'\n' "$out" && break
        kill -0 $XVFB_PID 2>/dev/null || break
        sleep 0.05
    done
    rm -f "$out"
    if [ -n "$n" ] && kill -0 $XVFB_PID 2>/dev/null; then
        export DISPLAY=:$n
        # ... and answers: one round trip before any client of ours connects, so SDL never
        # meets a server still starting (it would then fall back to no window at all).
        for k in $(seq 100); do
            xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
            sleep 0.05
        done
    fi
    kill $XVFB_PID 2>/dev/null
    wait $XVFB_PID 2>/dev/null
    echo "cannot start Xvfb" >&2
    return 1
}

stop_xvfb() {
    if [ -n "${XVFB_PID:-}" ]; then
        kill $XVFB_PID 2>/dev/null
        wait $XVFB_PID 2>/dev/null || true
        XVFB_PID=
    fi
}

# start_app BINARY ARGS...: starts the app in the background (APP_PID), with its standard
# error in $APP_ERR, and waits for its window (WID).
start_app() {
    "$@" 2>"${APP_ERR:-/dev/null}" &
    APP_PID=$!
    WID=
    local k
    # SDL may replace the window it opened first when the renderer starts (another visual);
    # once a frame is presented, the window showing it is the app's.
    if [ -n "${APP_ERR:-}" ]; then
        for k in $(seq 400); do
            grep -q 'first frame presented' "$APP_ERR" 2>/dev/null && break
            kill -0 $APP_PID 2>/dev/null || break
            sleep 0.05
        done
    fi
    for k in $(seq 200); do
        WID=$(xdotool search --pid $APP_PID --name '^Ronda' 2>/dev/null | head -n1 || true)
        [ -n "$WID" ] && break
        kill -0 $APP_PID 2>/dev/null || break
        sleep 0.05
    done
    if [ -z "$WID" ]; then
        echo "the app's window did not appear" >&2
        return 1
    fi
}

# Ends the app as closing its window does (SDL turns SIGTERM into a quit), and waits for it.
stop_app() {
    [ -n "${APP_PID:-}" ] || return 0
    kill -TERM $APP_PID 2>/dev/null
    local status=0
    wait $APP_PID || status=$?
    APP_PID=
    return $status
}

# wait_for FILE PATTERN [SECONDS]: waits until a line of FILE matches the extended regex.
wait_for() {
    local file=$1 pattern=$2 limit=${3:-10} k
    for k in $(seq $((limit * 20))); do
        grep -Eq -- "$pattern" "$file" 2>/dev/null && return 0
        sleep 0.05
    done
    echo "timed out waiting for $pattern in $file" >&2
    return 1
}

# wait_count FILE PATTERN N [SECONDS]: waits until N lines of FILE match.
wait_count() {
    local file=$1 pattern=$2 n=$3 limit=${4:-10} k
    for k in $(seq $((limit * 20))); do
        [ "$(grep -Ec -- "$pattern" "$file" 2>/dev/null)" -ge "$n" ] && return 0
        sleep 0.05
    done
    echo "timed out waiting for $n of $pattern in $file" >&2
    return 1
}

# Sets WIN_W WIN_H, the canvas's height in units (CANVAS_H), and its scale and origin in the
# window (as the app's fit).
read_geometry() {
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    WIN_W=$WIDTH
    WIN_H=$HEIGHT
    read -r CANVAS_H SCALE CANVAS_X CANVAS_Y <<<"$(awk -v w="$WIN_W" -v h="$WIN_H" 'BEGIN {
        H = int(360 * h / w + 0.5); if (H < 640) H = 640
        s = w / 360; if (h / H < s) s = h / H
        cw = int(360 * s + 0.5); ch = int(H * s + 0.5)
        printf "%d %.6f %d %d\n", H, s, int((w - cw) / 2), int((h - ch) / 2) }')"
}

# to_window X Y: prints the window pixel of a canvas point.
to_window() {
    awk -v s="$SCALE" -v ox="$CANVAS_X" -v oy="$CANVAS_Y" -v x="$1" -v y="$2" \
        'BEGIN { printf "%d %d\n", ox + x * s, oy + y * s }'
}

# click X Y: one click at a canvas point.
click() {
    read_geometry
    local p
    p=$(to_window "$1" "$2")
    # shellcheck disable=SC2086
    xdotool mousemove --window "$WID" $p click 1
}

# click_box X Y W H [ANCHOR [GROW]]: a click on the centre of a control's box, as layout.cpp
# gives it.
click_box() {
    read_geometry
    click "$(awk -v a="$1" -v b="$3" 'BEGIN { print a + b / 2 }')" \
        "$(awk -v y="$2" -v h="$4" -v an="${5:-0}" -v g="${6:-0}" -v H="$CANVAS_H" \
            'BEGIN { e = H - 640; print y + an * e + (h + g * e) / 2 }')"
}

# region X Y W H [ANCHOR [GROW]]: the ImageMagick geometry of a canvas box in window pixels.
region() {
    read_geometry
    awk -v s="$SCALE" -v ox="$CANVAS_X" -v oy="$CANVAS_Y" -v x="$1" -v y="$2" -v w="$3" \
        -v h="$4" -v an="${5:-0}" -v g="${6:-0}" -v H="$CANVAS_H" 'BEGIN { e = H - 640
        printf "%dx%d+%d+%d\n", w * s, (h + g * e) * s, ox + x * s, oy + (y + an * e) * s }'
}

# shot FILE: a screenshot of the window.
shot() {
    import -window "$WID" "$1"
}

# Lets the app present what the last event changed: a few frames at 30 a second.
settle() {
    sleep "${1:-0.3}"
}

# A scratch folder in $work, removed at exit together with the app and Xvfb.
make_workdir() {
    work=$(mktemp -d)
    trap 'stop_app >/dev/null 2>&1 || true; stop_xvfb; rm -rf "$work"' EXIT
}

#!/usr/bin/env bash
# Usage: deb.sh BUILD_DIR SOURCE_DIR WORK_DIR
set -euo pipefail
build=$1 src=$2 work=$3
fail() { echo "package.deb: $*" >&2; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh desktop)"
done
rm -rf "$work"
mkdir -p "$work"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/pkg/ronda_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "no single ronda_*.deb in $work/pkg"
deb=${debs[0]}
echo "built $(basename "$deb") ($(du -k "$deb" | cut -f1) KB)"

# lintian's errors fail the package; its warnings are shown.
lintian "$deb" >"$work/lintian.txt" 2>/dev/null || true
cat "$work/lintian.txt"
! grep -q '^E:' "$work/lintian.txt" || fail "lintian reports errors"

# Dependencies read from the binary, not written by hand.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libfontconfig1; do
    [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] || fail "Depends lacks $lib"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
for f in usr/games/ronda usr/share/applications/ronda.desktop \
         usr/share/icons/hicolor/scalable/apps/ronda.svg \
         usr/share/metainfo/app.ronda.party.metainfo.xml usr/share/man/man6/ronda.6.gz \
         usr/share/doc/ronda/copyright usr/share/doc/ronda/changelog.gz; do
    [ -s "$root/$f" ] || fail "the package lacks $f"
done
for art in "$src"/assets/*.svg; do
    cmp -s "$art" "$root/usr/share/ronda/assets/$(basename "$art")" ||
        fail "the package's $(basename "$art") is not the app's"
done
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/usr/share/applications/ronda.desktop" || fail "desktop entry"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$root/usr/share/metainfo/app.ronda.party.metainfo.xml" ||
        fail "AppStream metadata"
fi
man -l "$root/usr/share/man/man6/ronda.6.gz" >/dev/null 2>&1 ||
    zcat "$root/usr/share/man/man6/ronda.6.gz" | grep -q '^\.SH NAME' || fail "manual page"

# The unpacked app, offscreen, to its first frame; `expect` is a line its standard error
# must show, `refuse` lines it must not.
start() {
    local name=$1 expect=$2 refuse=$3
    local err=$work/$name.err
    mkdir -p "$work/$name-data"
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$root/usr/games/ronda" \
        --data-dir "$work/$name-data" --trace "$work/$name.trace" 2>"$err" &
    local pid=$!
    for _ in $(seq 200); do
        grep -q "$expect" "$err" && break
        kill -0 $pid 2>/dev/null || break
        sleep 0.05
    done
    # Images load as they are first drawn: the frame after the first has drawn them all.
    sleep 0.5
    kill $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true
    cat "$err"
    grep -q "$expect" "$err" || fail "$name: no '$expect'"
    if [ -n "$refuse" ] && grep -E -q "$refuse" "$err"; then fail "$name: '$refuse' said"; fi
    grep -q '"screen":"inicio"' "$work/$name.trace" || fail "$name: no start screen in the trace"
}
start packaged 'first frame presented' 'no image|no art|cannot draw|cannot open'
# The control: without its art the unpacked app says so, so the run above drew the
# package's own art and not the sources' of the machine that built it.
rm "$root/usr/share/ronda/assets/titulo.svg"
start missing 'no art in' ''
echo "package.deb: passed"

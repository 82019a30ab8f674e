#!/usr/bin/env bash
# Makes the README's screenshots again, in docs/screenshots/: the desktop app's screens
# (scripts/screenshots.sh, under Xvfb), the web app's on two phones, a tablet and a phone on
# its side (tests/web/screenshots.mjs), and the play screen in the three browser engines side
# by side (web-engines.png, from each engine's run of the scenarios). Run it when the picture
# changed and commit what it changed: the tests never write into the sources.
# Usage: scripts/update-screenshots.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/docs/screenshots
cd "$root"
scripts/install-deps.sh all
cmake --preset default >/dev/null
cmake --build --preset default --target ronda
tests/web/prepare.sh

scripts/screenshots.sh build/ronda "$out"
node tests/web/screenshots.mjs build-web/site "$out"

# The engines' runs side by side, as under ctest; each shoots its play screen into $shots.
shots=$(mktemp -d "${TMPDIR:-/tmp}/ronda-engines.XXXXXX")
trap 'rm -rf "$shots"' EXIT
engines=(chromium firefox webkit)
pids=()
for e in "${engines[@]}"; do
  RONDA_WEB_READY=1 RONDA_TEST_OUT=$shots tests/web/engine.sh "$e" >"$shots/$e.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!engines[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "the ${engines[$i]} scenarios failed:" >&2
    cat "$shots/${engines[$i]}.log" >&2
    failed=1
  fi
done
[ $failed -eq 0 ] || exit 1
own=()
for e in "${engines[@]}"; do own+=("$shots/web-engine-$e.png"); done
montage "${own[@]}" -tile 3x1 -geometry +8+8 -background white \
  "$out/web-engines.png"
echo "screenshots in $out"

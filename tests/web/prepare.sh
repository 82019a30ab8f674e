#!/usr/bin/env bash
# What every browser test needs first: the web app built with Emscripten into build-web/ (or
# $RONDA_WEB_BUILD), and the browser drivers (Playwright's and Puppeteer's client libraries)
# installed from the lock file when they are missing. ctest runs it once, as the fixture
# web.site, before the browser entries start side by side; run.sh runs it when used by hand.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${RONDA_WEB_BUILD:-$root/build-web}
export NODE_PATH=/usr/share/nodejs  # emcc needs Debian's acorn

if [ ! -f "$build/CMakeCache.txt" ]; then
  emcmake cmake -S "$root" -B "$build" >/dev/null
fi
cmake --build "$build" -j"$(nproc)"

cd "$here"
if [ ! -f node_modules/playwright-core/package.json ] ||
   [ ! -f node_modules/puppeteer-core/package.json ] ||
   [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi

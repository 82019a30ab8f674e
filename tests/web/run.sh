#!/usr/bin/env bash
# The browser tests: builds the web app with Emscripten into build-web/ (or $RONDA_WEB_BUILD),
# installs the browser drivers (Playwright's and Puppeteer's client libraries) from the lock
# file when they are missing, and runs the tests, which serve the site on a free port of
# 127.0.0.1 and stop the server at the end.
# Usage: run.sh [TEST_FILE...]   (default: app.test.mjs access.test.mjs)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${RONDA_WEB_BUILD:-$root/build-web}
export RONDA_WEB_BUILD=$build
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
unset NODE_PATH  # the tests resolve playwright-core from node_modules only
# One file at a time: the timing tests must not share the machine with another browser.
[ $# -gt 0 ] || set -- app.test.mjs access.test.mjs
exec node --test --test-concurrency=1 "$@"

#!/usr/bin/env bash
# The browser tests: runs TEST_FILEs with node's test runner, one file at a time and the tests
# of a file one after another. The tests serve the site on a free port of 127.0.0.1, start
# their own browser and stop both at the end; what they make goes to $RONDA_TEST_OUT (by
# default build-web/test-output). Builds the site first (prepare.sh) unless RONDA_WEB_READY=1
# says that is done, as ctest's fixture does.
# Usage: run.sh [TEST_FILE...]   (default: every *.test.mjs but the engines' own)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
export RONDA_WEB_BUILD=${RONDA_WEB_BUILD:-$root/build-web}
[ "${RONDA_WEB_READY:-}" = 1 ] || "$here/prepare.sh"
cd "$here"
if [ $# -eq 0 ]; then
  for f in *.test.mjs; do
    case "$f" in chromium.test.mjs | firefox.test.mjs | webkit.test.mjs) ;; *) set -- "$@" "$f" ;; esac
  done
fi
exec node --test --test-concurrency=1 "$@"

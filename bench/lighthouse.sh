#!/usr/bin/env bash
# Lighthouse's accessibility score of the browser app, on a phone's form factor, with the
# audits that failed. Serves SITE (default build-web/site, as tests/web/run.sh builds it) on a
# free port of 127.0.0.1 and drives the system's Chromium. Installs Lighthouse from the lock
# file beside this script on first use; it is slow and needs no place in ./test.
# Usage: bench/lighthouse.sh [SITE]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
site=$(cd "${1:-$root/build-web/site}" && pwd)
[ -f "$site/index.html" ] || { echo "no site in $site: run tests/web/run.sh first" >&2; exit 2; }
chromium=${CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
[ -n "$chromium" ] || { echo "no Chromium on PATH; set CHROMIUM" >&2; exit 2; }

cd "$here/lighthouse"
if [ ! -f node_modules/lighthouse/package.json ] ||
   [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund >/dev/null
fi

work=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$site" >"$work/server" 2>/dev/null &
server=$!
for _ in $(seq 100); do
  port=$(grep -oE 'port [0-9]+' "$work/server" | grep -oE '[0-9]+' || true)
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "${port:-}" ] || { echo "the server did not start" >&2; exit 1; }

CHROME_PATH=$chromium node_modules/.bin/lighthouse "http://127.0.0.1:$port/" --quiet \
  --chrome-flags="--headless=new --no-sandbox" --form-factor=mobile \
  --only-categories=accessibility --output=json --output-path="$work/report.json"
node -e '
  const r = require(process.argv[1]);
  const failed = Object.entries(r.audits)
    .filter(([, a]) => a.scoreDisplayMode === "binary" && a.score === 0)
    .map(([id, a]) => `  ${id}: ${a.title}`);
  console.log(`figure: Lighthouse ${r.lighthouseVersion} accessibility score: ` +
              Math.round(r.categories.accessibility.score * 100));
  if (failed.length) console.log("failed audits:\n" + failed.join("\n"));
' "$work/report.json"

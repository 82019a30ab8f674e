#!/usr/bin/env bash
# Lighthouse on the browser app, phone form factor, served compressed as any static host serves
# it (bench/serve.mjs: gzip): three runs of each site given, and the median of the performance
# score, largest contentful paint, total blocking time and cumulative layout shift, beside the
# accessibility score, the bytes transferred and the audits that failed. Several sites are run
# in turn, in the same run, so their figures compare on a shared machine. Drives the system's
# Chromium; installs Lighthouse from the lock file beside this script on first use; it is slow
# and needs no place in ./test.
# Usage: bench/lighthouse.sh [SITE...]   (default build-web/site; RUNS=3)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
[ $# -gt 0 ] || set -- "$root/build-web/site"
sites=()
for s in "$@"; do
  s=$(cd "$s" && pwd)
  [ -f "$s/index.html" ] || { echo "no site in $s: run tests/web/run.sh first" >&2; exit 2; }
  sites+=("$s")
done
runs=${RUNS:-3}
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
for run in $(seq "$runs"); do
  for k in "${!sites[@]}"; do
    node "$here/serve.mjs" "${sites[$k]}" >"$work/server" &
    server=$!
    port=
    for _ in $(seq 100); do
      port=$(grep -oE 'port [0-9]+' "$work/server" | grep -oE '[0-9]+' || true)
      [ -n "$port" ] && break
      sleep 0.05
    done
    [ -n "$port" ] || { echo "the server did not start" >&2; exit 1; }
    CHROME_PATH=$chromium node_modules/.bin/lighthouse "http://127.0.0.1:$port/" --quiet \
      --chrome-flags="--headless=new --no-sandbox" --form-factor=mobile \
      --only-categories=performance,accessibility --output=json \
      --output-path="$work/report-$k-$run.json"
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    server=
  done
done
for k in "${!sites[@]}"; do
  node -e '
    const [site, ...files] = process.argv.slice(1);
    const rs = files.map((f) => require(f));
    const med = (xs) => { const v = [...xs].sort((a, b) => a - b); return v[Math.floor(v.length / 2)]; };
    const fig = (get, fmt) => { const xs = rs.map(get); return `${fmt(med(xs))} [${xs.map(fmt).join(" ")}]`; };
    const num = (id) => (r) => r.audits[id].numericValue;
    console.log(`\n${site}: Lighthouse ${rs[0].lighthouseVersion}, mobile, ${rs.length} runs: median [each run]`);
    console.log(`  performance    ${fig((r) => Math.round(r.categories.performance.score * 100), String)}`);
    console.log(`  LCP            ${fig(num("largest-contentful-paint"), (v) => (v / 1000).toFixed(2) + " s")}`);
    console.log(`  TBT            ${fig(num("total-blocking-time"), (v) => Math.round(v) + " ms")}`);
    console.log(`  CLS            ${fig(num("cumulative-layout-shift"), (v) => v.toFixed(3))}`);
    console.log(`  FCP            ${fig(num("first-contentful-paint"), (v) => (v / 1000).toFixed(2) + " s")}`);
    console.log(`  transferred    ${fig(num("total-byte-weight"), (v) => (v / 1024).toFixed(1) + " KB")}`);
    console.log(`  accessibility  ${fig((r) => Math.round(r.categories.accessibility.score * 100), String)}`);
    const failed = Object.entries(rs[0].audits)
      .filter(([, a]) => a.scoreDisplayMode === "binary" && a.score === 0)
      .map(([id, a]) => `    ${id}: ${a.title}`);
    if (failed.length) console.log("  failed audits (first run):\n" + failed.join("\n"));
    const shifts = rs[0].audits["layout-shift-elements"] || rs[0].audits["layout-shifts"];
    if (shifts && shifts.details && shifts.details.items && shifts.details.items.length)
      console.log("  what shifted (first run): " + JSON.stringify(shifts.details.items.slice(0, 3).map((i) => (i.node && i.node.snippet) || i.node && i.node.selector || i)));
  ' "${sites[$k]}" $(for run in $(seq "$runs"); do echo "$work/report-$k-$run.json"; done)
done

#!/usr/bin/env bash
# What a first visit to the browser app fetches, gzipped as a static host serves it: the page,
# the service worker and every file the worker caches on install (its FILES list, which holds
# all the page loads itself), each at gzip -9, largest first, and their sum.
# Usage: bench/first_load.sh [SITE]   (default build-web/site, as tests/web/run.sh builds it)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
site=$(cd "${1:-$root/build-web/site}" && pwd)
[ -f "$site/sw.js" ] || { echo "no site in $site: run tests/web/run.sh first" >&2; exit 2; }
python3 - "$site" <<'PY'
import gzip, os, re, sys
site = sys.argv[1]
with open(os.path.join(site, "sw.js"), encoding="utf-8") as f:
    listed = re.search(r"\bFILES ?= ?\[(.*?)\]", f.read(), re.S)
if not listed:
    sys.exit("first_load.sh: no FILES list in sw.js")
names = ["index.html" if n == "./" else n for n in re.findall(r"'([^']*)'", listed.group(1))]
rows = []
for name in dict.fromkeys(names + ["sw.js"]):
    with open(os.path.join(site, name), "rb") as f:
        data = f.read()
    rows.append((len(gzip.compress(data, 9, mtime=0)), len(data), name))
rows.sort(reverse=True)
for packed, size, name in rows:
    print(f"{packed / 1000:8.1f} KB gzip {size / 1000:8.1f} KB  {name}")
print(f"figure: first load {sum(r[0] for r in rows) / 1000:.1f} KB gzipped "
      f"({sum(r[1] for r in rows) / 1000:.1f} KB), {len(rows)} files")
PY

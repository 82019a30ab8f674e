#!/usr/bin/env bash
# ./run --web: builds the browser app into build-web/ and serves it.
#   scripts/run-web.sh [--lan] [--port N] | --pack [--url URL]
# Without --lan the site is served on 127.0.0.1 only. With --lan it is served on every
# interface, and the addresses to open on a phone on the same network are printed, each
# with a QR code to scan. With --pack nothing is served: the built site, each text file and
# the wasm also precompressed beside it (.gz, and .br with brotli), is put in build-web/pack
# and packed into build-web/ronda-site.zip, ready to upload to any static https host; --url
# gives the address it will have there, and build-web/share.html, a page to print or show,
# carries that address as a QR code.
set -euo pipefail
cd "$(dirname "$0")/.."

lan=0
pack=0
port=8000
url=""
while [ $# -gt 0 ]; do
  case "$1" in
    --lan) lan=1 ;;
    --pack) pack=1 ;;
    --port)
      [ $# -ge 2 ] || { echo "run-web.sh: --port needs a number" >&2; exit 2; }
      port=$2
      shift ;;
    --url)
      [ $# -ge 2 ] || { echo "run-web.sh: --url needs the site's address" >&2; exit 2; }
      url=$2
      shift ;;
    -h|--help)
      sed -n '2,10s/^# \{0,1\}//p' "$0"
      exit 0 ;;
    *) echo "run-web.sh: unknown option $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done
if [ "$pack" = 1 ] && [ "$lan" = 1 ]; then
  echo "run-web.sh: --pack serves nothing; leave out --lan" >&2
  exit 2
fi
if [ -n "$url" ]; then
  [ "$pack" = 1 ] || { echo "run-web.sh: --url goes with --pack (the address the packed site will have)" >&2; exit 2; }
  scripts/share.py check "$url"
fi
case "$port" in
  ''|*[!0-9]*) echo "run-web.sh: bad port '$port'" >&2; exit 2 ;;
esac

if ! scripts/install-deps.sh web; then
  # A machine may carry its own node and npm that Debian's packages cannot replace; building
  # and serving need only these.
  for tool in emcc rsvg-convert python3; do
    command -v "$tool" >/dev/null || { echo "run-web.sh: $tool is missing" >&2; exit 1; }
  done
  echo "run-web.sh: some packages could not be installed; building with what is here" >&2
fi
export NODE_PATH=/usr/share/nodejs  # emcc needs Debian's acorn
if [ ! -f build-web/CMakeCache.txt ]; then
  emcmake cmake -S . -B build-web >/dev/null
fi
cmake --build build-web -j"$(nproc)"

# How a phone gets the whole app: the built site from an https address.
how_to_host() {
  echo "For the full app on every phone (works offline, installs to the home screen, keeps"
  echo "the screen on), serve the built site from any static https host:"
  echo "  ./run --web --pack   makes build-web/ronda-site.zip; upload it, or the folder"
  echo "                       build-web/pack, as the site's root (or any sub-folder of it);"
  echo "                       beside each file lie .gz (and .br) copies for hosts that serve them."
}

if [ "$pack" = 1 ]; then
  out=build-web/ronda-site.zip
  rm -f "$out.part"
  # The site with each text file and the wasm also precompressed beside it (.gz, and .br
  # where brotli is installed), for hosts that serve a file's compressed copy when the browser
  # accepts it: nothing is compressed on the fly, and at the strongest setting.
  rm -rf build-web/pack
  cp -r build-web/site build-web/pack
  find build-web/pack -type f \( -name '*.html' -o -name '*.js' -o -name '*.wasm' -o -name '*.svg' \
       -o -name '*.webmanifest' -o -name '*.json' \) | while read -r f; do
    gzip -9 -n -k "$f"
    if command -v brotli >/dev/null; then brotli -q 11 -k "$f"; fi
  done
  # Paths inside start at the site's root, index.html first, as upload forms expect.
  (cd build-web/pack && python3 - ../ronda-site.zip.part <<'PY'
import os, sys, zipfile
names = sorted(os.path.relpath(os.path.join(d, f), '.')
               for d, _, fs in os.walk('.') for f in fs)
names.sort(key=lambda n: n != 'index.html')
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    for n in names:
        z.write(n, n)
PY
  )
  mv "$out.part" "$out"
  echo "Packed the site: $out ($(du -k "$out" | cut -f1) KB, $(python3 -m zipfile -l "$out" | tail -n +2 | wc -l) files)."
  how_to_host
  if [ -n "$url" ]; then
    scripts/share.py page "$url" build-web/share.html
    echo "Print or show build-web/share.html: its QR code opens $url on a phone."
  else
    echo "Add --url https://... (the site's address) to get build-web/share.html, a QR code to print."
  fi
  exit 0
fi

if [ "$lan" = 1 ]; then
  bind=0.0.0.0
  echo "Serving Ronda on every interface, port $port. On a phone on the same network open:"
  # The address this machine would use to reach other hosts; no packet is sent.
  primary=$(python3 -c 'import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
try:
    s.connect(("192.0.2.1", 9)); print(s.getsockname()[0])
except OSError:
    pass' 2>/dev/null || true)
  addrs=$( { echo "$primary"; hostname -I 2>/dev/null | tr ' ' '\n'; } |
           grep -E '^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$' | grep -v '^127\.' | awk '!seen[$0]++' || true)
  if [ -z "$addrs" ]; then
    echo "  http://<this machine's address>:$port/  (no network address found)"
  else
    # A QR code per address, for the phones' cameras.
    urls=()
    for a in $addrs; do urls+=("http://$a:$port/"); done
    scripts/share.py terminal "${urls[@]}"
  fi
  echo "Over plain http from another machine the game plays, but the browser keeps the"
  echo "offline cache, installing and the screen wake lock for https or 127.0.0.1 (the page"
  echo "then keeps the screen on during a round with a silent video where the browser lets it)."
  how_to_host
else
  bind=127.0.0.1
  echo "Serving Ronda at http://127.0.0.1:$port/"
fi
echo "Press Ctrl-C to stop."
exec python3 -m http.server "$port" --bind "$bind" --directory build-web/site

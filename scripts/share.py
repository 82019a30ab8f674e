#!/usr/bin/env python3
"""Puts Ronda's address in front of the guests as QR codes, made by Debian's qrencode.

  share.py terminal URL...    each address as a QR code for the terminal, the address beside it
  share.py page URL OUT       a printable page (OUT, e.g. share.html) with the address as a QR code
  share.py check URL          only says whether URL is an address the phones can be given

An address is data: it reaches qrencode as one argument (never through a shell) and the page
escaped, and only an http(s) address with a host is taken, since a phone's camera opens it.
"""
import html
import os
import shutil
import subprocess
import sys
import urllib.parse


def fail(msg, status=2):
    print(f"share.py: {msg}", file=sys.stderr)
    sys.exit(status)


def checked(url):
    if not url or any(ord(c) <= 0x20 or ord(c) == 0x7F for c in url):
        fail(f"not an address (blank, spaces or control characters): {url!r}")
    try:
        parts = urllib.parse.urlsplit(url)
        parts.port  # raises on a port that is not a number
    except ValueError:
        fail(f"not an address: {url!r}")
    if parts.scheme not in ("http", "https") or not parts.hostname:
        fail(f"an address for the phones starts with http:// or https:// and names a host: {url!r}")
    return url


def qrencode(*args):
    if not shutil.which("qrencode"):
        return None
    # Medium error correction: a phone held across a table, a smudged print.
    done = subprocess.run(["qrencode", "-l", "M", *args], capture_output=True, text=True)
    if done.returncode != 0:
        fail(f"qrencode failed: {done.stderr.strip()}", 1)
    return done.stdout


def terminal(urls):
    for url in map(checked, urls):
        # Light modules drawn as white blocks on black, whatever the terminal's own colours.
        code = qrencode("-t", "ANSIUTF8", "-m", "2", "--", url)
        if code is None:
            print(f"  {url}   (no QR code: scripts/install-deps.sh web installs qrencode)")
            continue
        lines = code.rstrip("\n").split("\n")
        middle = len(lines) // 2
        for k, line in enumerate(lines):
            print(f"  {line}" + (f"   {url}" if k == middle else ""))
        print()


PAGE = """<!doctype html>
<html lang="es">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="referrer" content="no-referrer">
<title>Ronda: escanea para jugar · scan to play</title>
<style>
  body {{ margin: 0; padding: 24px; font-family: sans-serif; color: #2b1d4e;
    background: #fdf6e3; text-align: center; }}
  h1 {{ font-size: 32px; margin: 0 0 4px; }}
  h1 + p {{ font-size: 20px; margin: 0 0 20px; }}
  .qr {{ display: inline-block; background: #fff; padding: 12px; border: 3px solid #2b1d4e;
    border-radius: 12px; }}
  .qr svg {{ display: block; width: min(12cm, 80vw); height: auto; shape-rendering: crispEdges; }}
  .address {{ font: bold 22px monospace; margin: 20px 0 8px; overflow-wrap: anywhere; }}
  @media print {{ body {{ background: #fff; }} }}
</style>
</head>
<body>
<h1>Ronda</h1>
<p>Escanea con la cámara para jugar · <span lang="en">Scan with your camera to play</span></p>
<div class="qr" role="img" aria-label="QR: {address}">{svg}</div>
<p class="address">{address}</p>
<p>O escribe la dirección en el navegador · <span lang="en">Or type the address into a browser</span></p>
</body>
</html>
"""


def page(url, out):
    url = checked(url)
    svg = qrencode("-t", "SVG", "--inline", "--svg-path", "-m", "4", "-o", "-", "--", url)
    if svg is None:
        fail("qrencode is missing (scripts/install-deps.sh web installs it)", 1)
    body = PAGE.format(svg=svg.strip(), address=html.escape(url, quote=True))
    part = out + ".part"
    with open(part, "w", encoding="utf-8") as f:
        f.write(body)
    os.replace(part, out)


def main(argv):
    if len(argv) >= 2 and argv[0] == "terminal":
        terminal(argv[1:])
    elif len(argv) == 3 and argv[0] == "page":
        page(argv[1], argv[2])
    elif len(argv) == 2 and argv[0] == "check":
        checked(argv[1])
    else:
        fail("usage: share.py terminal URL... | share.py page URL OUT | share.py check URL")


if __name__ == "__main__":
    main(sys.argv[1:])

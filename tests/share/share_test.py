#!/usr/bin/env python3
"""scripts/share.py as the host meets it: each QR code it prints in the terminal, and the one on
the printable page, read by a decoder (zbarimg) gives back the exact address.
Usage: share_test.py SOURCE_DIR OUT_DIR   (OUT_DIR gets the rendered images)"""
import html.parser
import os
import re
import shutil
import subprocess
import sys
import unittest

SOURCE, OUT = sys.argv[1], sys.argv[2]
SHARE = os.path.join(SOURCE, "scripts", "share.py")
os.makedirs(OUT, exist_ok=True)

ADDRESSES = [
    "http://192.168.1.20:8000/",
    "http://10.0.0.7:8123/",
    "https://ronda.example.org/juego/",
    # What the page must escape: the address is data, never markup.
    "https://example.net/r/?a=1&b=<script>alert('x')</script>\"",
]


def share(*args):
    return subprocess.run([sys.executable, SHARE, *args], capture_output=True, text=True)


def decode(png):
    done = subprocess.run(["zbarimg", "--quiet", "--raw", png], capture_output=True, text=True)
    return done.stdout.rstrip("\n").split("\n") if done.returncode == 0 else []


# One terminal cell is a module wide and two tall; the ANSI colours say which glyph part is
# light: white blocks on a black background.
HALVES = {" ": (0, 0), "\u2580": (1, 0), "\u2584": (0, 1), "\u2588": (1, 1)}


def terminal_blocks(out):
    """The QR codes in the terminal text, each as rows of light (1) or dark (0) modules, with
    the text printed beside each one's rows."""
    codes, rows, beside = [], [], []
    for line in out.split("\n"):
        m = re.search(r"\x1b\[40;37;1m(.*?)\x1b\[0m(.*)$", line)
        if not m:
            if rows:
                codes.append((rows, " ".join(beside).strip()))
                rows, beside = [], []
            continue
        cells, rest = m.group(1), m.group(2)
        top, bottom = [], []
        for c in cells:
            t, b = HALVES[c]
            top.append(t)
            bottom.append(b)
        rows += [top, bottom]
        beside.append(rest)
    if rows:
        codes.append((rows, " ".join(beside).strip()))
    return codes


def write_png(rows, path, scale=8):
    # Plain PBM (1 is black), scaled up by ImageMagick as a screen would show it.
    pbm = path[:-4] + ".pbm"
    with open(pbm, "w") as f:
        f.write(f"P1\n{len(rows[0])} {len(rows)}\n")
        for r in rows:
            f.write(" ".join("0" if light else "1" for light in r) + "\n")
    subprocess.run(["convert", pbm, "-bordercolor", "white", "-border", "2",
                    "-scale", f"{scale * 100}%", path], check=True)


class Scripts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for tool in ("qrencode", "zbarimg", "convert"):
            if not shutil.which(tool):
                raise unittest.SkipTest(f"{tool} is missing (scripts/install-deps.sh all)")

    def test_terminal_codes_decode_to_each_address(self):
        done = share("terminal", *ADDRESSES[:3])
        self.assertEqual(done.returncode, 0, done.stderr)
        codes = terminal_blocks(done.stdout)
        self.assertEqual(len(codes), 3)
        for k, (url, (rows, beside)) in enumerate(zip(ADDRESSES, codes)):
            self.assertEqual(beside, url, "the plain address stands beside its code")
            png = os.path.join(OUT, f"terminal-{k}.png")
            write_png(rows, png)
            self.assertEqual(decode(png), [url])

    def test_page_code_decodes_and_address_is_text(self):
        chromium = shutil.which("chromium") or shutil.which("chromium-browser")
        if not chromium:
            self.skipTest("chromium is missing")
        for k, url in enumerate(ADDRESSES):
            with self.subTest(url=url):
                page = os.path.join(OUT, f"share-{k}.html")
                done = share("page", url, page)
                self.assertEqual(done.returncode, 0, done.stderr)
                with open(page, encoding="utf-8") as f:
                    text = f.read()
                # Parsed as a browser would: no element came from the address, and the
                # address reads back whole as text.
                seen = Parsed()
                seen.feed(text)
                self.assertNotIn("script", seen.tags)
                self.assertIn(url, seen.texts)
                png = os.path.join(OUT, f"share-{k}.png")
                subprocess.run([chromium, "--headless=new", "--no-sandbox", "--disable-gpu",
                                f"--screenshot={png}", "--window-size=800,1100",
                                "file://" + os.path.abspath(page)],
                               capture_output=True, check=True, timeout=60)
                self.assertEqual(decode(png), [url])

    def test_refused_addresses_write_nothing(self):
        for url in ["", "javascript:alert(1)", "ftp://host/", "http:///nohost", "http://a b/",
                    "http://host:port/", "https://host/\nline", "//host/"]:
            with self.subTest(url=url):
                page = os.path.join(OUT, "refused.html")
                if os.path.exists(page):
                    os.remove(page)
                done = share("page", url, page)
                self.assertEqual(done.returncode, 2)
                self.assertFalse(os.path.exists(page))
                self.assertEqual(share("terminal", url).returncode, 2)
                self.assertEqual(share("check", url).returncode, 2)

    def test_url_option_needs_pack(self):
        # Checked before anything is built or served.
        done = subprocess.run([os.path.join(SOURCE, "scripts", "run-web.sh"), "--url",
                               "https://example.org/"], capture_output=True, text=True,
                              timeout=30)
        self.assertEqual(done.returncode, 2)
        self.assertIn("--pack", done.stderr)
        done = subprocess.run([os.path.join(SOURCE, "scripts", "run-web.sh"), "--pack", "--url",
                               "javascript:alert(1)"], capture_output=True, text=True, timeout=30)
        self.assertEqual(done.returncode, 2)


class Parsed(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.tags, self.texts = [], []

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)

    def handle_data(self, data):
        self.texts.append(data)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)

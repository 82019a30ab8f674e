#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those still missing.
# Usage: scripts/install-deps.sh [core|desktop|web|all]   (default: all)
set -euo pipefail
what=${1:-all}
core=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev clang-format
      python3 hunspell hunspell-es hunspell-en-us
      libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libfontconfig-dev libglib2.0-dev fonts-dejavu-core libstemmer-dev
      clang libclang-rt-14-dev)
# gsettings-desktop-schemas: the desktop setting the buzzer cue test turns off (animations).
# The desktop app's tests, and its Debian package: CPack reads its dependencies with
# dpkg-shlibdeps (which needs file); lintian, appstreamcli and desktop-file-validate check it.
desktop=(xvfb xdotool x11-utils imagemagick librsvg2-bin openbox
         dpkg-dev file lintian appstream desktop-file-utils gsettings-desktop-schemas)
# The browser tests run in every engine phones use: Chromium; Firefox ESR; WebKitGTK (Safari's
# engine) from the system's Python under Xvfb, clicked with xdotool; PulseAudio for a null
# sink, GStreamer's sinks for WebKit's audio, ImageMagick for the screenshots' pixels;
# terser and cleancss minify the page's script and style and the QR code maker, qrencode prints
# and zbar-tools reads the QR codes.
web=(emscripten node-acorn nodejs npm chromium librsvg2-bin optipng terser cleancss brotli firefox-esr qrencode zbar-tools
     gir1.2-webkit2-4.1 python3-gi python3-gi-cairo gstreamer1.0-plugins-base
     gstreamer1.0-plugins-good pulseaudio xvfb xdotool imagemagick)
case "$what" in
  core) pkgs=("${core[@]}") ;;
  desktop) pkgs=("${core[@]}" "${desktop[@]}") ;;
  web) pkgs=("${core[@]}" "${web[@]}") ;;
  all) pkgs=("${core[@]}" "${desktop[@]}" "${web[@]}") ;;
  *) echo "usage: $0 [core|desktop|web|all]" >&2; exit 2 ;;
esac
missing=()
for p in "${pkgs[@]}"; do
  # Node.js may come from elsewhere than Debian (with npm bundled); any working one will do.
  case "$p" in
    nodejs) command -v node >/dev/null && continue ;;
    npm) command -v npm >/dev/null && continue ;;
  esac
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

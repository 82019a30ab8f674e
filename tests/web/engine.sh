#!/usr/bin/env bash
# One engine's run of the browser scenarios that every engine must pass (scenarios.mjs).
# Firefox and WebKitGTK get a private PulseAudio null sink, without which their Web Audio
# never runs; WebKitGTK also an X display of its own (Xvfb), since it draws in a real window.
# Usage: engine.sh chromium|firefox|webkit
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
case "${1:-}" in
  chromium) exec "$here/run.sh" chromium.test.mjs ;;
  firefox) exec "$here/with-audio.sh" "$here/run.sh" firefox.test.mjs ;;
  webkit)
    command -v Xvfb >/dev/null || { echo "Xvfb not found: scripts/install-deps.sh web installs it" >&2; exit 1; }
    command -v xdotool >/dev/null || { echo "xdotool not found: scripts/install-deps.sh web installs it" >&2; exit 1; }
    # shellcheck source=../desktop/window.sh
    source "$here/../desktop/window.sh"
    start_xvfb
    trap stop_xvfb EXIT
    "$here/with-audio.sh" "$here/run.sh" webkit.test.mjs ;;
  *) echo "usage: $0 chromium|firefox|webkit" >&2; exit 2 ;;
esac

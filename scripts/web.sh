#!/usr/bin/env bash
# Builds the web edition: build/web/tessorin.html, one file that opens from a USB stick or an
# email with no server and no network, and build/web/site/, the same page as separate files
# for a static server. Installs emscripten and the font tools when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --for-web --install-only
cmake --preset web >/dev/null
cmake --build --preset web
/usr/bin/python3 web/bundle_page.py build/web-cmake/web build/web

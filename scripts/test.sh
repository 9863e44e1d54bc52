#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite headless.
set -euo pipefail
preset="${1:-default}"
cd "$(dirname "$0")/.."
bash scripts/setup.sh "$preset"
QT_QPA_PLATFORM=offscreen ctest --preset "$preset"

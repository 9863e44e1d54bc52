#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite headless. With the default
# preset it then builds and tests the web edition against it, and builds the release package
# and checks it as Debian would.
set -euo pipefail
preset="${1:-default}"
cd "$(dirname "$0")/.."
bash scripts/setup.sh --for-tests "$preset"
QT_QPA_PLATFORM=offscreen ctest --preset "$preset"
if [[ "$preset" == default ]]; then
  bash scripts/web.sh --test
  bash scripts/package.sh --check
fi

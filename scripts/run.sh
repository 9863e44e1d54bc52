#!/usr/bin/env bash
# Installs what is missing, builds the programs (not the tests), and starts the window.
# Without a display it prints one set of sheets with tessorin-sheets instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh default tessorin tessorin-print tessorin-sheets tessorin-marks >&2  # stdout: the sheets
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): printing one set with tessorin-sheets instead." >&2
  exec build/default/cli/tessorin-sheets
fi
exec build/default/window/tessorin

#!/usr/bin/env bash
# Installs the Debian packages Tessorin needs when any is missing, then configures and builds
# one CMake preset (default: "default").
set -euo pipefail

preset="${1:-default}"
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ clang        # toolchains; clang also builds the fuzz targets
  libclang-rt-dev                    # libFuzzer and the sanitizer runtimes for clang
  qt6-base-dev                       # Qt Core for tessorin-sheets, Qt Widgets for the window
  libqpdf-dev                        # finishes the PDFs: exact text, bookmarks
  libquazip1-qt6-dev                 # unpacks .xlsx and .ods class lists
  libgtest-dev libbenchmark-dev      # tests and benchmarks
  fonts-noto-cjk                     # the fixed-pitch CJK font of the sheets
  qt6-translations-l10n              # Qt's own menus and dialogs in the user's language
  desktop-file-utils                 # validates the desktop entry in the tests
  poppler-utils                      # reads the PDFs back in the tests
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  as_root=()
  if [[ "$(id -u)" -ne 0 ]]; then
    as_root=(sudo)
  fi
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi

cmake --preset "$preset"
cmake --build --preset "$preset"

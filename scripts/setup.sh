#!/usr/bin/env bash
# Installs the Debian packages Tessorin needs when any is missing, then configures one CMake
# preset (default: "default") and builds the given targets (default: all of them).
#   setup.sh [--for-tests] [--for-web] [--install-only] [PRESET [TARGET...]]
# --for-tests also installs what the tests use to check the results (the web edition's
# included); --for-web installs what builds the web edition; --install-only stops after
# installing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ clang        # toolchains; clang also builds the fuzz targets
  libclang-rt-dev                    # libFuzzer and the sanitizer runtimes for clang
  qt6-base-dev                       # Qt Core for tessorin-sheets, Qt Widgets for the window
  qt6-tools-dev qt6-l10n-tools       # the command's Chinese catalogue, built with lrelease
  libqpdf-dev                        # finishes the PDFs: exact text, bookmarks
  libquazip1-qt6-dev                 # unpacks .xlsx and .ods class lists
  libcups2-dev                       # hands print jobs to the printer
  libgtest-dev libbenchmark-dev      # tests and benchmarks
  python3 gzip                       # the Chinese manual pages' line breaks, their compression
  python3-markdown                   # the teachers' guide as HTML (docs/使用说明.md)
  fonts-noto-cjk                     # the fixed-pitch CJK font of the sheets
  qt6-translations-l10n              # Qt's own menus and dialogs in the user's language
  libqt6sql6-sqlite                  # the marks database, through Qt SQL's SQLite driver
  qt6-charts-dev                     # the marks window's charts and the class report
  nlohmann-json3-dev                 # run records and marks files, the same code on the web
)
web_packages=(
  emscripten                         # compiles the core to WebAssembly for the web edition
  python3-fonttools python3-brotli   # cuts the web edition's WOFF2 font from Noto Sans Mono CJK
)
for_tests=false
install_only=false
while [[ "${1:-}" == --* ]]; do
  case "$1" in
    --for-tests) for_tests=true ;;
    --for-web) packages+=("${web_packages[@]}") ;;
    --install-only) install_only=true ;;
    *) echo "setup.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
if $for_tests; then
  packages+=(
    desktop-file-utils xdg-utils     # validate the desktop entries, ask which opens a type
    poppler-utils                    # reads the PDFs back
    qpdf                             # follows the class files' bookmarks as a reader would
    xvfb dbus-daemon at-spi2-core    # the windows on a private display and accessibility bus,
    python3-pyatspi                  #   their fields read as a screen reader would
    cups cups-filters                # a private print scheduler with real drivers for the tests
    fusefat exfat-fuse               # USB sticks for the tests: FAT and exFAT through FUSE,
    dosfstools exfatprogs            #   made on image files
    strace                           # stops a run with SIGKILL at a chosen write or rename
    appstream                        # validates the software-centre metadata
    man-db groff-base                # renders the manual pages as lintian does
    optipng                          # shrinks the pictures scripts/pictures.sh remakes
    dpkg-dev lintian                 # builds the package with Debian's hardening and checks it
    "${web_packages[@]}"
    chromium firefox-esr             # drive the web edition as browsers would, headless
  )
fi
preset="${1:-default}"
targets=("${@:2}")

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

if $install_only; then
  exit 0
fi
cmake --preset "$preset"
if ((${#targets[@]} > 0)); then
  cmake --build --preset "$preset" --target "${targets[@]}"
else
  cmake --build --preset "$preset"
fi

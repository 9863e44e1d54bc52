#!/usr/bin/env bash
# Builds the release package, build/release/tessorin_<version>_amd64.deb: optimised, stripped,
# built with Debian's hardening flags. With --check it then runs lintian on it and checks what
# it installs (tests/package/check_package.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
check=false
if [[ "${1:-}" == --check ]]; then
  check=true
fi

# The flags Debian builds its own packages with, everything hardening offers included (bind
# now among them). CMake takes them from the environment when a build folder is first set up.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
bash scripts/setup.sh --for-tests --install-only
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
rm -f build/release/CMakeCache.txt
bash scripts/setup.sh release
(cd build/release && cpack -G DEB)
deb="$(ls build/release/tessorin_*_*.deb)"
echo "$deb"
if $check; then
  bash tests/package/check_package.sh "$deb"
fi

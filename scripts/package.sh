#!/usr/bin/env bash
# Build the Debian package printer-driver-zilt in a clean release build and
# print the path of the .deb. BUILD names the build folder (build-deb).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-deb}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DZILT_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j"${JOBS:-$(nproc)}" >/dev/null
rm -f "$BUILD"/printer-driver-zilt_*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
deb=$(ls "$BUILD"/printer-driver-zilt_*.deb)
echo "$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")"

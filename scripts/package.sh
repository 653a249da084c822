#!/usr/bin/env bash
# Build the Debian packages printer-driver-zilt and zilt-printer-app in a
# clean release build and print the paths of the two .deb files. BUILD names
# the build folder (build-deb).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-deb}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DZILT_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j"${JOBS:-$(nproc)}" >/dev/null
rm -f "$BUILD"/printer-driver-zilt_*.deb "$BUILD"/zilt-printer-app_*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
for deb in "$BUILD"/printer-driver-zilt_*.deb "$BUILD"/zilt-printer-app_*.deb; do
  echo "$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")"
done

#!/usr/bin/env bash
# Install dependencies, configure, build and run every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DZILT_WERROR=ON
cmake --build "$BUILD" -j"$(nproc)"
ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)"
# Further checks (sanitizer build, fuzz replay) add themselves here.
for extra in scripts/test.d/*.sh; do
  [ -f "$extra" ] && bash "$extra"
done
exit 0

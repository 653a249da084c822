#!/usr/bin/env bash
# The inner loop: configure once, build, and run the test suite of one
# release build with warnings as errors. No dependency installs, no
# sanitizer build, no fuzzing, and not the test that installs the .deb into
# the machine (scripts/test.sh runs all of these).
#
#   scripts/check.sh                 everything else
#   scripts/check.sh -R Engine       ctest arguments pass through
#
# BUILD (default build) names the build folder, JOBS (default 8) the
# parallel jobs. The filter's tests write its trace at one path per build:
# a new build folder gets /tmp/zilt-raster-<name of this checkout>, so
# checkouts side by side never share it (ZILT_TRACE_PATH sets another).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
JOBS=${JOBS:-8}
args=(-DCMAKE_BUILD_TYPE=Release -DZILT_WERROR=ON)
if [ -n "${ZILT_TRACE_PATH:-}" ]; then
  args+=(-DZILT_TRACE_PATH="$ZILT_TRACE_PATH")
elif [ ! -f "$BUILD/CMakeCache.txt" ]; then
  args+=(-DZILT_TRACE_PATH="/tmp/zilt-raster-$(basename "$PWD")")
fi
cmake -S . -B "$BUILD" "${args[@]}" >/dev/null
cmake --build "$BUILD" -j"$JOBS"
ctest --test-dir "$BUILD" -j"$JOBS" --output-on-failure -LE machine "$@"

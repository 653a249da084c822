#!/usr/bin/env bash
# The library and its threads test built with ThreadSanitizer (only that
# target, so it takes seconds): 8 threads share the model cache, the last
# error and the text conversions; any data race fails the run.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${TSAN_BUILD:-build-tsan}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZILT_SANITIZE_THREAD=ON >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target zilt_threads_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "$BUILD/tests/zilt_threads_tests"

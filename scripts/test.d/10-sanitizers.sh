#!/usr/bin/env bash
# Second build of everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# leak detection on, and the whole test suite run against it.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${ASAN_BUILD:-build-asan}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZILT_SANITIZE=ON
cmake --build "$BUILD" -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)"

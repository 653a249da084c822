#!/usr/bin/env bash
# The load test in full: 200 mixed jobs through a private cupsd with four
# queues, random cancels and a trace cleaner (as root; the test suite runs a
# short form of it).
#
#   tests/cups/load.sh [BUILD [JOBS]]      default: build 200
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build}
export ZILT_LOAD_JOBS=${2:-200}
export PATH=/usr/sbin:/usr/bin:/sbin:/bin:$PATH
exec "$BUILD/tests/zilt_cups_tests" --gtest_filter='Load.*'

#!/usr/bin/env bash
# Fuzz targets built with clang (build-fuzz): every seed corpus replayed,
# then each target fuzzed for a short while. Any crash, sanitizer report,
# leak, hang or runaway allocation fails the run.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/fuzz.sh replay
bash scripts/fuzz.sh run "${FUZZ_SECONDS:-30}"

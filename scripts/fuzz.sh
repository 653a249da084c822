#!/usr/bin/env bash
# Build the libFuzzer targets with clang in build-fuzz and run them.
#
#   scripts/fuzz.sh build                 configure and build only
#   scripts/fuzz.sh replay                run every seed corpus once
#   scripts/fuzz.sh run SECONDS [TARGET...]  fuzz every target (or the named
#                                         ones) side by side from its corpus for
#                                         SECONDS; new inputs go to
#                                         build-fuzz/corpus/TARGET, findings to
#                                         build-fuzz/findings/TARGET, the log to
#                                         build-fuzz/TARGET.log
#   scripts/fuzz.sh coverage [TARGET...]  line and branch coverage of filter/ and
#                                         sdk/ from the corpora (fuzz/corpus and
#                                         build-fuzz/corpus) of the filter and reply
#                                         parser targets (or the named ones), with clang's
#                                         source-based coverage in build-fuzz-cov
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${FUZZ_BUILD:-build-fuzz}
TARGETS=(filter options ppd job decode status)
SAN="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"

build() {
  CC=clang CXX=clang++ cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZILT_FUZZ=ON \
    -DZILT_BUILD_TESTS=OFF -DZILT_TRACE_PATH=/dev/null \
    -DCMAKE_C_FLAGS="$SAN" -DCMAKE_CXX_FLAGS="$SAN" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
  cmake --build "$BUILD" -j"${FUZZ_JOBS:-6}" --target $(printf '%s_fuzzer ' "${TARGETS[@]}")
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0}
# libcups itself allocates cupsBytesPerLine bytes (up to 4 GiB, never
# touched) when it reads a compressed page header, before the filter can
# refuse the page: allow single allocations that large.
FLAGS=(-close_fd_mask=3 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=4200 -max_len=65536)

# The filter targets built with coverage instead of the sanitizers, each
# corpus run once, and llvm-cov's report of filter/ and sdk/.
coverage() {
  local cov=${COV_BUILD:-build-fuzz-cov}
  local flags="-fprofile-instr-generate -fcoverage-mapping -fsanitize=fuzzer-no-link -g -O1"
  CC=clang CXX=clang++ cmake -S . -B "$cov" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZILT_FUZZ=ON \
    -DZILT_BUILD_TESTS=OFF -DZILT_TRACE_PATH=/dev/null \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fprofile-instr-generate" >/dev/null
  local selected=(filter options ppd job status)
  [ $# -ge 1 ] && selected=("$@")
  cmake --build "$cov" -j"${FUZZ_JOBS:-6}" --target $(printf '%s_fuzzer ' "${selected[@]}")
  rm -f "$cov"/*.profraw
  local objects=()
  for t in "${selected[@]}"; do
    local dirs=("fuzz/corpus/$t")
    [ -d "$BUILD/corpus/$t" ] && dirs+=("$BUILD/corpus/$t")
    LLVM_PROFILE_FILE="$cov/$t.profraw" "$cov/fuzz/${t}_fuzzer" -runs=0 -close_fd_mask=3 "${dirs[@]}" >/dev/null 2>&1
    objects+=(-object "$cov/fuzz/${t}_fuzzer")
  done
  llvm-profdata merge -sparse "$cov"/*.profraw -o "$cov/corpus.profdata"
  # Columns: regions, functions, lines, branches (count, missed, cover).
  for dir in filter/ sdk/; do
    echo "$dir $(llvm-cov report "$cov/sdk/libzilt.so" "${objects[@]}" -instr-profile="$cov/corpus.profdata" "$dir" | tail -n 1)"
  done
  echo "per file: llvm-cov report $cov/sdk/libzilt.so ${objects[*]} -instr-profile=$cov/corpus.profdata filter/ sdk/"
}

case "${1:-build}" in
  build)
    build
    ;;
  replay)
    build
    for t in "${TARGETS[@]}"; do
      echo "fuzz replay: $t"
      "$BUILD/fuzz/${t}_fuzzer" "${FLAGS[@]}" -runs=0 "fuzz/corpus/$t"
    done
    ;;
  run)
    secs=${2:?seconds}
    build
    selected=("${TARGETS[@]}")
    [ $# -ge 3 ] && selected=("${@:3}")
    # The targets run side by side; each one's log is shown when it ends badly.
    pids=()
    for t in "${selected[@]}"; do
      mkdir -p "$BUILD/corpus/$t" "$BUILD/findings/$t"
      echo "fuzz run: $t for ${secs}s"
      "$BUILD/fuzz/${t}_fuzzer" "${FLAGS[@]}" -max_total_time="$secs" -print_final_stats=1 \
        -artifact_prefix="$BUILD/findings/$t/" "$BUILD/corpus/$t" "fuzz/corpus/$t" >"$BUILD/$t.log" 2>&1 &
      pids+=($!)
    done
    failed=0
    for i in "${!selected[@]}"; do
      t=${selected[$i]}
      if wait "${pids[$i]}"; then
        echo "fuzz run: $t: $(grep -h 'stat::number_of_executed_units' "$BUILD/$t.log" | awk '{print $2}') runs, no finding"
      else
        echo "fuzz run: $t FAILED (input in $BUILD/findings/$t):"
        grep -v '^#[0-9]' "$BUILD/$t.log" | tail -60
        failed=1
      fi
    done
    exit $failed
    ;;
  coverage)
    coverage "${@:2}"
    ;;
  *)
    echo "usage: $0 build | replay | run SECONDS [TARGET...] | coverage [TARGET...]" >&2
    exit 2
    ;;
esac

#!/usr/bin/env bash
# Install dependencies, build, print the bundled sample receipt through the
# filter and show what it sent to the printer and told the scheduler.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j"$(nproc)" >/dev/null

work=$(mktemp -d /tmp/zilt-demo-XXXXXX)
sample="$work/sample.ras"
"$BUILD/tools/sample/zilt-sample-raster" -p 1 -r 800 -w 576 -o "$sample"

# A receipt printer's PPD from the tree, as CUPS would hand it to the filter.
ppd=""
for candidate in "$BUILD/ppd/zilt-rk310.ppd" "$BUILD"/ppd/*.ppd ppd/*.ppd; do
  if [ -f "$candidate" ]; then ppd=$candidate; break; fi
done
if [ -n "$ppd" ]; then export PPD="$ppd"; else unset PPD; fi

echo "== sample raster: $sample ($(stat -c %s "$sample") bytes, 1 page of 576 x 800 dots)"
echo "== PPD: ${ppd:-none}"
status=0
"$BUILD/filter/rastertozilt" 1 demo "sample receipt" 1 "" "$sample" >"$work/printer.bin" 2>"$work/scheduler.log" || status=$?
echo "== filter exit status: $status"
echo "== sent to the printer: $(stat -c %s "$work/printer.bin") bytes; the first 64 in hex:"
od -An -tx1 -N 64 "$work/printer.bin" || true
echo "== told the scheduler (INFO, PAGE and ERROR lines; $(grep -c '^DEBUG: ' "$work/scheduler.log" || true) DEBUG lines left out):"
grep -E '^(INFO|PAGE|ERROR):' "$work/scheduler.log" | grep -v '^INFO: [A-Za-z_]*:' || true
render="$BUILD/tools/render/zilt-render"
if [ -x "$render" ]; then
  echo "== the first printer commands, decoded:"
  "$render" --list ${ppd:+--ppd "$ppd"} "$work/printer.bin" | head -n 8 || true
  "$render" ${ppd:+--ppd "$ppd"} -o "$work/paper.png" "$work/printer.bin" >/dev/null 2>&1 &&
    echo "== the paper as the printer would print it: $work/paper.png"
fi
trace=$(sed -n 's/^ZILT_TRACE_PATH:STRING=//p' "$BUILD/CMakeCache.txt")
if [ -f "$trace" ]; then
  echo "== step trace: $trace ($(wc -l <"$trace") lines); its first lines:"
  head -n 5 "$trace"
fi
echo "== files kept in $work"
exit "$status"

#!/usr/bin/env bash
# Install dependencies, build, and print a shop's receipt as CUPS would: the
# receipt PDF (scripts/demo-receipt.ps through ghostscript) goes through
# CUPS's own filters (cupsfilter, with the RK310's PPD) and rastertozilt;
# zilt-render then draws the paper the printer would put out.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j"$(nproc)" >/dev/null

work=$(mktemp -d /tmp/zilt-demo-XXXXXX)
chmod 755 "$work"
pdf="$work/receipt.pdf"
ps2pdf scripts/demo-receipt.ps "$pdf"
ppd="$BUILD/ppd/zilt-rk310.ppd"

# cupsfilter runs the filters of a ServerBin: the system's, with our
# rastertozilt copied in (CUPS runs only filters that their owner alone may
# change; the filter carries its own library).
bin="$work/serverbin"
mkdir -p "$bin/filter"
for f in /usr/lib/cups/*; do [ "$(basename "$f")" = filter ] || ln -s "$f" "$bin/"; done
for f in /usr/lib/cups/filter/*; do [ "$(basename "$f")" = rastertozilt ] || ln -s "$f" "$bin/filter/"; done
install -m 0755 "$BUILD/filter/rastertozilt" "$bin/filter/rastertozilt"
printf 'ServerBin %s\nDataDir /usr/share/cups\n' "$bin" >"$work/cups-files.conf"

echo "== document: $pdf ($(pdfinfo "$pdf" | sed -n 's/^Page size: *//p'), made from scripts/demo-receipt.ps)"
echo "== PPD: $ppd (queue defaults: $(grep -E '^\*Default(PageSize|Formfeed|ZiltPaperReduction):' "$ppd" | sed 's/^\*Default//' | tr '\n' ' '))"
status=0
cupsfilter -c "$work/cups-files.conf" -p "$ppd" -m printer/zilt -e -o drawer1=1 "$pdf" \
  >"$work/printer.bin" 2>"$work/filters.log" || status=$?
echo "== cupsfilter exit status: $status (pdftopdf, gstoraster, rastertozilt; their messages in $work/filters.log)"
echo "== sent to the printer: $(stat -c %s "$work/printer.bin") bytes"
echo "== told the scheduler by rastertozilt (PAGE, WARNING and ERROR lines):"
grep -E '^(PAGE|WARNING|ERROR):' "$work/filters.log" || true
render="$BUILD/tools/render/zilt-render"
echo "== the first printer commands, decoded:"
"$render" --list --ppd "$ppd" "$work/printer.bin" | head -n 6 || true
"$render" --ppd "$ppd" -o "$work/paper.png" "$work/printer.bin"
echo "== the paper as the printer would print it: $work/paper.png"
trace=$(sed -n 's/^ZILT_TRACE_PATH:STRING=//p' "$BUILD/CMakeCache.txt")
if [ -f "$trace" ]; then
  echo "== step trace: $trace ($(wc -l <"$trace") lines)"
fi
echo "== files kept in $work"
exit "$status"

#!/usr/bin/env bash
# Receipt benchmark (not a test): time the filter on a 5-page, 576-dot,
# 20000-row receipt with the trace on against a floor program that only reads
# the raster and writes its pixels; peak memory at 1,000 and 100,000 rows;
# valgrind on a normal job.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-bench}
TRACE=${ZILT_TRACE_PATH:-/tmp/zilt-raster-bench}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DZILT_TRACE_PATH="$TRACE" >/dev/null
cmake --build "$BUILD" -j"${JOBS:-6}" --target rastertozilt zilt-sample-raster zilt_bench_floor >/dev/null
if cmake --build "$BUILD" --target help | grep zilt_ppds >/dev/null; then
  cmake --build "$BUILD" --target zilt_ppds >/dev/null 2>&1
fi

work=$(mktemp -d /tmp/zilt-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
sample="$BUILD/tools/sample/zilt-sample-raster"
filter="$BUILD/filter/rastertozilt"
floor="$BUILD/bench/zilt_bench_floor"
ppd="$BUILD/ppd/zilt-rk310.ppd"
[ -f "$ppd" ] || ppd=$(ls "$BUILD"/ppd/*.ppd 2>/dev/null | head -n 1 || true)
export PPD="$ppd"
"$sample" -p 5 -r 20000 -w 576 -o "$work/job.ras"
"$sample" -p 1 -r 1000 -w 576 -o "$work/short.ras"
"$sample" -p 1 -r 100000 -w 576 -o "$work/long.ras"

# Best wall time of N runs and the peak RSS of one run: cmd < input > output.
python3 - "$work" "$filter" "$floor" "$TRACE" <<'PY'
import os, subprocess, sys, time
work, filt, floor, trace = sys.argv[1:]

def run(cmd, inp):
    with open(inp, 'rb') as i, open(os.path.join(work, 'out.bin'), 'wb') as o:
        t = time.perf_counter()
        p = subprocess.Popen(cmd, stdin=i, stdout=o, stderr=subprocess.DEVNULL)
        _, status, ru = os.wait4(p.pid, 0)
        return time.perf_counter() - t, ru.ru_maxrss, os.waitstatus_to_exitcode(status)

def best(cmd, inp, n=7):
    runs = [run(cmd, inp) for _ in range(n)]
    assert all(r[2] == 0 for r in runs), f'{cmd[0]} failed: {runs[0][2]}'
    return min(r[0] for r in runs)

job = os.path.join(work, 'job.ras')
fcmd = [filt, '1', 'bench', 'receipt', '1', '']
tf, tb = best(fcmd, job), best([floor], job)
out = os.path.getsize(os.path.join(work, 'out.bin'))
run(fcmd, job)
print(f'5 pages x 20000 rows x 576 dots ({os.path.getsize(job)} bytes of raster)')
print(f'  filter (trace on): {tf*1000:8.1f} ms, {os.path.getsize(os.path.join(work, "out.bin"))} bytes to the printer, '
      f'trace {os.path.getsize(trace) if os.path.exists(trace) else 0} bytes')
print(f'  floor:             {tb*1000:8.1f} ms, {out} bytes')
print(f'  ratio filter/floor: {tf/tb:.2f} (goal <= 1.5)')
# Tracing is off while the trace path is a symbolic link: the cost of the rest.
if os.path.lexists(trace):
    os.unlink(trace)
os.symlink('/nonexistent', trace)
try:
    toff = best(fcmd, job)
finally:
    os.unlink(trace)
print(f'  filter (trace off): {toff*1000:7.1f} ms, ratio {toff/tb:.2f}')
for name, rows in (('short', 1000), ('long', 100000)):
    t, rss, code = run(fcmd, os.path.join(work, name + '.ras'))
    print(f'  peak RSS, 1 page of {rows:6d} rows: {rss} kB (exit {code})')
PY

echo "valgrind --leak-check=full on a 1-page job:"
valgrind --leak-check=full --error-exitcode=3 "$filter" 1 bench receipt 1 "" "$work/short.ras" \
  >/dev/null 2>"$work/valgrind.log" || echo "  valgrind exit status $?"
grep -E "ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|still reachable|All heap blocks" "$work/valgrind.log" | sed 's/^==[0-9]*== /  /'

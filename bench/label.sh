#!/usr/bin/env bash
# Label benchmark (not a test): time the filter on one 848-dot x 2400-row
# label (a KN239E page, 106 bytes x 2400 rows) with the trace on, against the
# floor program that only reads the raster and writes its pixels. The same
# job with the trace off shows what the trace itself costs.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-bench}
TRACE=${ZILT_TRACE_PATH:-/tmp/zilt-raster-bench-label}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DZILT_TRACE_PATH="$TRACE" >/dev/null
cmake --build "$BUILD" -j"${JOBS:-6}" --target rastertozilt zilt-sample-raster zilt_bench_floor >/dev/null
cmake --build "$BUILD" --target zilt_ppds >/dev/null 2>&1

work=$(mktemp -d /tmp/zilt-bench-label-XXXXXX)
trap 'rm -rf "$work"; [ -d "$TRACE" ] && rmdir "$TRACE" 2>/dev/null; true' EXIT
sample="$BUILD/tools/sample/zilt-sample-raster"
filter="$BUILD/filter/rastertozilt"
floor="$BUILD/bench/zilt_bench_floor"
export PPD="$BUILD/ppd/zilt-kn239e.ppd"
"$sample" -p 1 -r 2400 -w 848 -o "$work/label.ras"

python3 - "$work" "$filter" "$floor" "$TRACE" <<'PY'
import os, subprocess, sys, time
work, filt, floor, trace = sys.argv[1:]

def run(cmd, inp):
    with open(inp, 'rb') as i, open(os.path.join(work, 'out.bin'), 'wb') as o:
        t = time.perf_counter()
        p = subprocess.Popen(cmd, stdin=i, stdout=o, stderr=subprocess.DEVNULL)
        _, status, ru = os.wait4(p.pid, 0)
        return time.perf_counter() - t, ru.ru_maxrss, os.waitstatus_to_exitcode(status)

def best(cmd, inp, n=15):
    runs = [run(cmd, inp) for _ in range(n)]
    assert all(r[2] == 0 for r in runs), f'{cmd[0]} failed: {runs[0][2]}'
    return min(r[0] for r in runs), max(r[1] for r in runs)

job = os.path.join(work, 'label.ras')
fcmd = [filt, '1', 'bench', 'label', '1', '']
tb, _ = best([floor], job)
floor_out = os.path.getsize(os.path.join(work, 'out.bin'))
tf, rss = best(fcmd, job)
out = os.path.getsize(os.path.join(work, 'out.bin'))
trace_size = os.path.getsize(trace) if os.path.isfile(trace) else 0
# A directory at the trace path cannot be opened as the trace: tracing is off.
if os.path.exists(trace):
    os.remove(trace)
os.mkdir(trace)
to, _ = best(fcmd, job)
os.rmdir(trace)
print(f'1 label, 848 dots x 2400 rows ({os.path.getsize(job)} bytes of raster)')
print(f'  filter (trace on):  {tf*1000:8.1f} ms, {out} bytes to the printer, trace {trace_size} bytes, peak RSS {rss} kB')
print(f'  filter (trace off): {to*1000:8.1f} ms')
print(f'  floor:              {tb*1000:8.1f} ms, {floor_out} bytes')
print(f'  ratio filter/floor: {tf/tb:.2f} with the trace (goal <= 1.5), {to/tb:.2f} without')
PY

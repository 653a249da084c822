#!/usr/bin/env bash
# Side-by-side benchmark (not a test): rastertozilt against the floor (a
# program that only reads the raster and writes its pixels) and against the
# raster filters that ship with CUPS, on the same pages, in one run.
#
#   bench/compare.sh [--quick] [--runs N] [--doc FILE] [--save DIR]
#
#   --quick     small pages, one run each: a smoke run of the whole script
#   --runs N    runs per measurement, the median is reported (default 5)
#   --doc FILE  also write the tables to FILE (compare.sh writes docs/bench.md
#               unless --quick or --doc -)
#   --save DIR  keep every printer stream and trace of our filter in DIR, to
#               prove that a change to the filter keeps its output byte for byte
#
# Two release builds: build-compare traces to /tmp/zilt-raster-compare (the same
# file system as the default /tmp/zilt-raster, without touching a trace that
# someone else's job may be writing), build-compare-notrace points the trace at
# a path that cannot be created, so the filter traces nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
runs=5
doc=docs/bench.md
save=
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1; runs=1; doc=- ;;
    --runs) runs=$2; shift ;;
    --doc) doc=$2; shift ;;
    --save) save=$2; shift ;;
    *) echo "usage: $0 [--quick] [--runs N] [--doc FILE] [--save DIR]" >&2; exit 2 ;;
  esac
  shift
done

on=${BUILD:-build-compare}
off=${BUILD_NOTRACE:-build-compare-notrace}
trace=/tmp/zilt-raster-compare
jobs=${JOBS:-6}
cmake -S . -B "$on" -DCMAKE_BUILD_TYPE=Release -DZILT_TRACE_PATH="$trace" >/dev/null
cmake --build "$on" -j"$jobs" --target rastertozilt zilt_ppds zilt_bench_floor zilt_bench_make_raster zilt_bench_run >/dev/null
cmake -S . -B "$off" -DCMAKE_BUILD_TYPE=Release -DZILT_TRACE_PATH=/nonexistent-zilt-bench/zilt-raster >/dev/null
cmake --build "$off" -j"$jobs" --target rastertozilt >/dev/null

work=$(mktemp -d /tmp/zilt-compare-XXXXXX)
trap 'rm -rf "$work"' EXIT
# CUPS's own drivers for the comparison: PPDs from the sample driver source.
ppdc -d "$work/cups-ppd" /usr/share/cups/drv/sample.drv 2>/dev/null
[ -n "$save" ] && mkdir -p "$save"

python3 - "$work" "$on" "$off" "$trace" "$runs" "$quick" "$doc" "$save" <<'PY'
import datetime, os, platform, statistics, subprocess, sys, time

work, on, off, trace, runs, quick, doc, save = sys.argv[1:]
runs, quick = int(runs), quick == '1'
make = os.path.join(on, 'bench', 'zilt_bench_make_raster')
runner = os.path.join(on, 'bench', 'zilt_bench_run')
cups_ppd = os.path.join(work, 'cups-ppd')
filters = '/usr/lib/cups/filter'

# name: (kind, width in dots, rows per page, pages, what it is)
inputs = {
    'receipt': ('receipt', 576, 3000, 1, 'receipt page, 576 x 3000'),
    'full':    ('full',    576, 3000, 1, 'full-ink page, 576 x 3000'),
    'blank':   ('blank',   576, 3000, 1, 'blank page, 576 x 3000'),
    'job':     ('receipt', 576, 20000, 5, '5-page receipt job, 576 x 20000 each'),
    'label':   ('label',   848, 2400, 1, 'label page, 848 x 2400'),
}
# Peak memory against page height, and the label page against a tiny label.
extra = {
    'rows1k':   ('receipt', 576, 1000, 1, ''),
    'rows100k': ('receipt', 576, 100000, 1, ''),
    'rows200k': ('receipt', 576, 200000, 1, ''),
    'label24':  ('label',   848, 24, 1, ''),
}
if quick:
    inputs = {k: (v[0], v[1], min(v[2], 600), min(v[3], 2), v[4]) for k, v in inputs.items()}
    extra = {'rows1k': extra['rows1k'], 'rows100k': ('receipt', 576, 5000, 1, ''),
             'rows200k': ('receipt', 576, 10000, 1, ''), 'label24': extra['label24']}

def raster(name, spec, dpi):
    path = os.path.join(work, f'{name}-{dpi}.ras')
    if not os.path.exists(path):
        kind, width, rows, pages, _ = spec
        subprocess.run([make, kind, str(width), str(rows), str(pages), str(dpi), str(dpi), path], check=True)
    return path

# name: (command, PPD, raster resolution, traces, pages it prints)
receipts, labels = ('receipt', 'full', 'blank', 'job'), ('label',)
def zilt(build, ppd):
    return [os.path.join(build, 'filter', 'rastertozilt'), '1', 'bench', 'bench', '1', ''], os.path.join(on, 'ppd', ppd)
runners = {'floor': ([os.path.join(on, 'bench', 'zilt_bench_floor')], None, 203, False, receipts + labels)}
# The label printer takes one page of at most 8000 rows: it gets the label page.
for ppd, label, pages in (('zilt-rk310.ppd', 'RK310 576', receipts), ('zilt-glevv-e.ppd', 'GLEVV-E 384', receipts),
                          ('dovrek-gx12.ppd', 'GX12', receipts), ('zilt-kn239e.ppd', 'KN239E label', labels)):
    runners[f'rastertozilt {label}, trace on'] = (*zilt(on, ppd), 203, True, pages)
    runners[f'rastertozilt {label}, trace off'] = (*zilt(off, ppd), 203, False, pages)
cups_args = ['1', 'bench', 'bench', '1', '']
# rastertoepson takes 60 to 360 dpi: its 24-pin driver gets the same pixels at 180 dpi.
runners['CUPS rastertoepson (Epson 24-pin, 180 dpi)'] = (
    [os.path.join(filters, 'rastertoepson'), *cups_args], os.path.join(cups_ppd, 'epson24.ppd'), 180, False, receipts)
runners['CUPS rastertolabel (Zebra ZPL)'] = (
    [os.path.join(filters, 'rastertolabel'), *cups_args], os.path.join(cups_ppd, 'zebra.ppd'), 203, False, receipts + labels)
runners['CUPS rastertolabel (Dymo)'] = (
    [os.path.join(filters, 'rastertolabel'), *cups_args], os.path.join(cups_ppd, 'dymo.ppd'), 203, False, receipts + labels)

def run_once(cmd, ppd, inp, uses_trace):
    env = dict(os.environ)
    if ppd:
        env['PPD'] = ppd
    if uses_trace and os.path.lexists(trace):
        os.remove(trace)
    out = os.path.join(work, 'out.bin')
    r = subprocess.run([runner, inp, out, *cmd], env=env, check=True, capture_output=True, text=True)
    wall, cpu_s, maxrss, code = r.stdout.split()
    if int(code) != 0:
        with open(inp, 'rb') as i:
            again = subprocess.run(cmd, stdin=i, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
        errors = [l for l in again.stderr.decode(errors='replace').splitlines() if l.startswith('ERROR')]
        sys.exit(f'{cmd[0]} exited with {code} on {inp} (PPD {ppd}); again: {again.returncode} {errors}')
    tbytes = os.path.getsize(trace) if uses_trace and os.path.isfile(trace) else 0
    return float(wall), float(cpu_s), int(maxrss), os.path.getsize(out), tbytes

def summary(rs, dpi):
    return {'wall': statistics.median(r[0] for r in rs), 'cpu': statistics.median(r[1] for r in rs),
            'rss': max(r[2] for r in rs), 'out': rs[-1][3], 'trace': rs[-1][4], 'dpi': dpi}

def keep(rname, iname):
    if save and rname.startswith('rastertozilt'):
        tag = rname.replace('rastertozilt ', '').replace(', ', '-').replace(' ', '_')
        os.replace(os.path.join(work, 'out.bin'), os.path.join(save, f'{iname}.{tag}.out'))
        if runners[rname][3] and os.path.isfile(trace):
            os.replace(trace, os.path.join(save, f'{iname}.{tag}.trace'))

def measure(rname, iname, spec):
    cmd, ppd, dpi, uses_trace, _ = runners[rname]
    inp = raster(iname, spec, dpi)
    rs = [run_once(cmd, ppd, inp, uses_trace) for _ in range(runs)]
    keep(rname, iname)
    return summary(rs, dpi)

# The programs take turns run by run, so that a change in the machine's load
# falls on all of them alike.
results = {}
for iname, spec in inputs.items():
    names = [r for r in runners if iname in runners[r][4]]
    rs = {r: [] for r in names}
    for n in range(runs):
        for r in names:
            cmd, ppd, dpi, uses_trace, _ = runners[r]
            rs[r].append(run_once(cmd, ppd, raster(iname, spec, dpi), uses_trace))
            if n == runs - 1:
                keep(r, iname)
    results.update({(r, iname): summary(rs[r], runners[r][2]) for r in names})

lines = []
def emit(s=''):
    lines.append(s)
    print(s)

cpu = next((l.split(':', 1)[1].strip() for l in open('/proc/cpuinfo') if l.startswith('model name')), platform.machine())
commit = subprocess.run(['git', 'rev-parse', '--short', 'HEAD'], capture_output=True, text=True).stdout.strip()
emit('# Benchmarks')
emit()
emit(f'Latest figures of `bench/compare.sh`{" --quick" if quick else ""}: commit {commit}, '
     f'{datetime.datetime.utcnow():%Y-%m-%d %H:%M} UTC, {cpu}, {os.cpu_count()} cores (shared; load average '
     f'{os.getloadavg()[0]:.1f} after the runs), '
     f'median of {runs} run(s) each, the programs taking turns run by run. Every program reads the raster from standard input and writes '
     'the printer stream to a file; scheduler messages go to /dev/null. Wall and CPU time in ms, peak '
     'RSS in kB; "x floor" is the time over the floor\'s on the same page. The floor only reads '
     'the raster with cupsRasterReadPixels and writes the pixels out. rastertoepson gets the same '
     'pixels with a 180 dpi header (it takes no 203 dpi raster); every other program reads the '
     '203 dpi stream.')
for iname, spec in inputs.items():
    emit()
    emit(f'## {spec[4]}')
    emit()
    emit('| program | wall ms | CPU ms | peak RSS kB | printer bytes | trace bytes | wall x floor | CPU x floor |')
    emit('|---|---:|---:|---:|---:|---:|---:|---:|')
    floor, floor_cpu = results[('floor', iname)]['wall'], results[('floor', iname)]['cpu']
    for rname in (r for r in runners if (r, iname) in results):
        m = results[(rname, iname)]
        emit(f'| {rname} | {m["wall"]*1000:.1f} | {m["cpu"]*1000:.1f} | {m["rss"]} | {m["out"]} | '
             f'{m["trace"] if runners[rname][3] else "-"} | {m["wall"]/floor:.2f} | {m["cpu"]/floor_cpu:.2f} |')

# Goals.
def wall(r, i): return results[(r, i)]['wall']
on576, off576 = 'rastertozilt RK310 576, trace on', 'rastertozilt RK310 576, trace off'
cups_names = [r for r in runners if r.startswith('CUPS')]
emit()
emit('## Goals')
emit()
emit('| goal | figure | met |')
emit('|---|---|---|')
def goal(text, figure, ok):
    emit(f'| {text} | {figure} | {"yes" if ok else "no"} |')
def cpu(r, i): return results[(r, i)]['cpu']
for t, limit in (('on', 1.5), ('off', 1.2)):
    r = f'rastertozilt RK310 576, trace {t}'
    ratio = wall(r, 'job') / wall('floor', 'job')
    goal(f'5-page job, trace {t}, wall at most {limit} x floor', f'{ratio:.2f} x (CPU {cpu(r, "job") / cpu("floor", "job"):.2f} x)',
         ratio <= limit)
for iname in inputs:
    ours = 'KN239E label' if iname in labels else 'RK310 576'
    fastest = min((c for c in cups_names if (c, iname) in results), key=lambda c: wall(c, iname))
    for t in ('on', 'off'):
        w = wall(f'rastertozilt {ours}, trace {t}', iname)
        goal(f'{iname}: {ours}, trace {t}, faster than every CUPS filter',
             f'{w*1000:.1f} ms vs {wall(fastest, iname)*1000:.1f} ms ({fastest[5:]})', w < wall(fastest, iname))

def rss(rname, iname):
    return measure(rname, iname, extra[iname])['rss']
for rname in (on576, off576):
    small, big, bigger = rss(rname, 'rows1k'), rss(rname, 'rows100k'), rss(rname, 'rows200k')
    goal(f'{rname}: peak RSS flat in page height ({extra["rows1k"][2]} vs {extra["rows100k"][2]} rows)',
         f'{small} kB vs {big} kB', big <= small + 512)
    goal(f'{rname}: peak RSS bounded ({extra["rows100k"][2]} vs {extra["rows200k"][2]} rows)',
         f'{big} kB vs {bigger} kB', bigger <= big + 128)
page_kb = 106 * 2400 // 1024
for rname in ('rastertozilt KN239E label, trace on', 'rastertozilt KN239E label, trace off'):
    tiny, label = rss(rname, 'label24'), results[(rname, 'label')]['rss']
    goal(f'{rname}: peak RSS at most the page ({page_kb} kB) plus a small constant over a 24-row label',
         f'{tiny} kB -> {label} kB (+{label - tiny} kB)', label - tiny <= page_kb + 512)

if doc != '-':
    os.makedirs(os.path.dirname(doc) or '.', exist_ok=True)
    with open(doc, 'w') as f:
        f.write('\n'.join(lines) + '\n')
        # Where the time goes: profile notes kept by hand beside the script.
        notes = os.path.join('bench', 'notes.md')
        if os.path.exists(notes):
            f.write('\n' + open(notes).read())
PY

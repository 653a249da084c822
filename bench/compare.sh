#!/usr/bin/env bash
# Side-by-side benchmark (not a test): rastertozilt against the least work a
# job needs (the limit: the same raster read in large reads, the filter's own
# printer stream and trace written in 64 KiB blocks, nothing computed),
# against the floor (a program that reads the raster in 24-row strips and
# writes its pixels), and against the raster filters that ship with CUPS, on
# the same pages, in one run.
#
#   bench/compare.sh [--quick] [--runs N] [--doc FILE] [--save DIR] [--before REV]
#
#   --quick       small pages, one run each: a smoke run of the whole script
#   --runs N      runs per measurement, the median is reported (default 5)
#   --doc FILE    also write the tables to FILE (compare.sh writes docs/bench.md
#                 unless --quick or --doc -)
#   --save DIR    keep every printer stream and trace of our filter in DIR, to
#                 prove that a change to the filter keeps its output byte for byte
#   --before REV  also build the filter of commit REV and time it in the same
#                 runs, for paired figures of a change
#
# Every job is timed as CUPS runs it: into a file, and through pipes (a
# feeder writes the raster into the program's standard input, a consumer
# reads its standard output). A traced job finds the trace of the job before
# it and pays for its removal. A paced producer (24 rows a millisecond)
# shows when the first printer byte leaves and the longest wait after it.
#
# Two release builds: build-compare traces to /tmp/zilt-raster-compare-<checkout>
# (the file system of the default /tmp/zilt-raster, without touching a trace
# that someone else's job may be writing), build-compare-notrace points the
# trace at a path that cannot be created, so the filter traces nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
runs=5
doc=docs/bench.md
save=
before=
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1; runs=1; doc=- ;;
    --runs) runs=$2; shift ;;
    --doc) doc=$2; shift ;;
    --save) save=$2; shift ;;
    --before) before=$2; shift ;;
    *) echo "usage: $0 [--quick] [--runs N] [--doc FILE] [--save DIR] [--before REV]" >&2; exit 2 ;;
  esac
  shift
done

on=${BUILD:-build-compare}
off=${BUILD_NOTRACE:-build-compare-notrace}
trace=/tmp/zilt-raster-compare-$(basename "$(pwd)")
jobs=${JOBS:-6}
filter_builds() {  # source folder, traced build, untraced build
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DZILT_TRACE_PATH="$trace" >/dev/null
  cmake --build "$2" -j"$jobs" --target rastertozilt zilt_ppds >/dev/null
  cmake -S "$1" -B "$3" -DCMAKE_BUILD_TYPE=Release -DZILT_TRACE_PATH=/nonexistent-zilt-bench/zilt-raster >/dev/null
  cmake --build "$3" -j"$jobs" --target rastertozilt >/dev/null
}
filter_builds . "$on" "$off"
cmake --build "$on" -j"$jobs" --target zilt_bench_floor zilt_bench_limit zilt_bench_make_raster zilt_bench_run >/dev/null

work=$(mktemp -d /tmp/zilt-compare-XXXXXX)
trap 'rm -rf "$work"' EXIT
before_tag=
if [ -n "$before" ]; then
  before_tag=$(git rev-parse --short "$before")
  git clone -q --shared . "$work/before-src"
  git -C "$work/before-src" checkout -q "$before_tag"
  filter_builds "$work/before-src" "$work/before-on" "$work/before-off"
fi
# CUPS's own drivers for the comparison: PPDs from the sample driver source.
ppdc -d "$work/cups-ppd" /usr/share/cups/drv/sample.drv 2>/dev/null
# A real receipt: the shop's receipt of scripts/demo-receipt.ps made 80 x 200 mm,
# turned into a PDF by ghostscript and into raster by cupsfilter (pdftopdf,
# gstoraster) for the RK310's 80 x 200 mm page.
sed -e 's|^/W 80 def /L 150 def|/W 80 def /L 200 def|' -e 's|0 0 227 425|0 0 227 567|' \
  -e 's|425.20\] >> setpagedevice|566.93] >> setpagedevice|' scripts/demo-receipt.ps >"$work/receipt200.ps"
ps2pdf "$work/receipt200.ps" "$work/receipt200.pdf"
cupsfilter -p "$on/ppd/zilt-rk310.ppd" -o PageSize=Roll80x200 -m application/vnd.cups-raster \
  "$work/receipt200.pdf" >"$work/pdf-203.ras" 2>"$work/cupsfilter.log"
"$on/bench/zilt_bench_make_raster" retag "$work/pdf-203.ras" 180 180 "$work/pdf-180.ras"
[ -n "$save" ] && mkdir -p "$save"

python3 - "$work" "$on" "$off" "$trace" "$runs" "$quick" "$doc" "$save" "$before_tag" <<'PY'
import datetime, os, platform, shutil, statistics, subprocess, sys

work, on, off, trace, runs, quick, doc, save, before_tag = sys.argv[1:]
runs, quick = int(runs), quick == '1'
make = os.path.join(on, 'bench', 'zilt_bench_make_raster')
runner = os.path.join(on, 'bench', 'zilt_bench_run')
limit_bin = os.path.join(on, 'bench', 'zilt_bench_limit')
cups_ppd = os.path.join(work, 'cups-ppd')
filters = '/usr/lib/cups/filter'
refs = os.path.join(work, 'ref')
os.makedirs(refs)

# name: (kind, width in dots, rows per page, pages, what it is); kind 'pdf'
# is cupsfilter's raster of the receipt PDF.
inputs = {
    'receipt': ('receipt', 576, 3000, 1, 'receipt page, 576 x 3000'),
    'full':    ('full',    576, 3000, 1, 'full-ink page, 576 x 3000'),
    'blank':   ('blank',   576, 3000, 1, 'blank page, 576 x 3000'),
    'job':     ('receipt', 576, 20000, 5, '5-page receipt job, 576 x 20000 each'),
    'pdf':     ('pdf',     576, 0, 1, 'receipt from a PDF, 80 x 200 mm (cupsfilter\'s raster, 576 x 1598)'),
    'one':     ('receipt', 576, 1, 1, 'one-row job: start-up'),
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
# The paced producer: 24 rows (1728 bytes) a millisecond.
pace = '1728,1000'
# Start-up and the first printer byte differ by fractions of a millisecond:
# their medians take more runs (each is short).
def runs_of(iname):
    return runs * 4 if iname in ('one', 'paced') else runs

def raster(name, spec, dpi):
    if spec[0] == 'pdf':
        return os.path.join(work, f'pdf-{dpi}.ras')
    path = os.path.join(work, f'{name}-{dpi}.ras')
    if not os.path.exists(path):
        kind, width, rows, pages, _ = spec
        subprocess.run([make, kind, str(width), str(rows), str(pages), str(dpi), str(dpi), path], check=True)
    return path

# name: (command for an input, PPD, raster resolution, trace file written, inputs).
# The limit of an input writes what our filter wrote for it (RK310, or KN239E
# for the label page), with or without its trace.
receipts, labels = ('receipt', 'full', 'blank', 'job', 'pdf', 'one'), ('label',)
def ours_for(iname):
    return 'KN239E label' if iname in labels else 'RK310 576'
def fixed(cmd):
    return lambda iname: cmd
def zilt(build, ppd):
    return fixed([os.path.join(build, 'filter', 'rastertozilt'), '1', 'bench', 'bench', '1', '']), os.path.join(on, 'ppd', ppd)
def limit(traced):
    def cmd(iname):
        ref = os.path.join(refs, iname)
        return [limit_bin, ref + '.out'] + ([ref + '.trace', trace] if traced else [])
    return cmd
runners = {
    'limit': (limit(False), None, 203, False, receipts + labels),
    'limit with the trace': (limit(True), None, 203, True, receipts + labels),
    'floor': (fixed([os.path.join(on, 'bench', 'zilt_bench_floor')]), None, 203, False, receipts + labels),
}
# The label printer takes one page of at most 8000 rows: it gets the label page.
for ppd, label, pages in (('zilt-rk310.ppd', 'RK310 576', receipts), ('zilt-glevv-e.ppd', 'GLEVV-E 384', receipts),
                          ('dovrek-gx12.ppd', 'GX12', receipts), ('zilt-kn239e.ppd', 'KN239E label', labels)):
    runners[f'rastertozilt {label}, trace on'] = (*zilt(on, ppd), 203, True, pages)
    runners[f'rastertozilt {label}, trace off'] = (*zilt(off, ppd), 203, False, pages)
    if before_tag:
        for t, b in (('on', 'before-on'), ('off', 'before-off')):
            runners[f'rastertozilt {label} at {before_tag}, trace {t}'] = (*zilt(os.path.join(work, b), ppd), 203, t == 'on', pages)
cups_args = ['1', 'bench', 'bench', '1', '']
# rastertoepson takes 60 to 360 dpi: its 24-pin driver gets the same pixels at 180 dpi.
runners['CUPS rastertoepson (Epson 24-pin, 180 dpi)'] = (
    fixed([os.path.join(filters, 'rastertoepson'), *cups_args]), os.path.join(cups_ppd, 'epson24.ppd'), 180, False, receipts)
runners['CUPS rastertolabel (Zebra ZPL)'] = (
    fixed([os.path.join(filters, 'rastertolabel'), *cups_args]), os.path.join(cups_ppd, 'zebra.ppd'), 203, False, receipts + labels)
runners['CUPS rastertolabel (Dymo)'] = (
    fixed([os.path.join(filters, 'rastertolabel'), *cups_args]), os.path.join(cups_ppd, 'dymo.ppd'), 203, False, receipts + labels)
def ours(rname):
    return rname.startswith('rastertozilt') and ' at ' not in rname

modes = {'pipe': ['--pipe'], 'file': []}
def run_once(rname, iname, spec, mode_args):
    cmdf, ppd, dpi, uses_trace, _ = runners[rname]
    cmd, inp = cmdf(iname), raster(iname, spec, dpi)
    env = dict(os.environ)
    if ppd:
        env['PPD'] = ppd
    out = os.path.join(work, 'out.bin')
    r = subprocess.run([runner, *mode_args, inp, out, *cmd], env=env, check=True, capture_output=True, text=True)
    wall, cpu_s, maxrss, code, first, gap = r.stdout.split()
    if int(code) != 0:
        with open(inp, 'rb') as i:
            again = subprocess.run(cmd, stdin=i, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
        errors = [l for l in again.stderr.decode(errors='replace').splitlines() if l.startswith('ERROR')]
        sys.exit(f'{cmd[0]} exited with {code} on {inp} (PPD {ppd}); again: {again.returncode} {errors}')
    tbytes = os.path.getsize(trace) if uses_trace and os.path.isfile(trace) else 0
    return float(wall), float(cpu_s), int(maxrss), os.path.getsize(out), tbytes, float(first), float(gap)

def summary(rs):
    med = lambda k: statistics.median(r[k] for r in rs)
    return {'wall': med(0), 'cpu': med(1), 'rss': max(r[2] for r in rs), 'out': rs[-1][3], 'trace': rs[-1][4],
            'first': med(5), 'gap': med(6)}

def keep(rname, iname, suffix=''):
    if save and ours(rname):
        tag = rname.replace('rastertozilt ', '').replace(', ', '-').replace(' ', '_') + suffix
        shutil.copy(os.path.join(work, 'out.bin'), os.path.join(save, f'{iname}.{tag}.out'))
        if runners[rname][3] and os.path.isfile(trace):
            shutil.copy(trace, os.path.join(save, f'{iname}.{tag}.trace'))

# What the limit writes: our filter's printer stream and trace for each input.
for iname, spec in inputs.items():
    run_once(f'rastertozilt {ours_for(iname)}, trace on', iname, spec, [])
    shutil.copy(os.path.join(work, 'out.bin'), os.path.join(refs, iname + '.out'))
    shutil.copy(trace, os.path.join(refs, iname + '.trace'))

# The programs take turns run by run, so that a change in the machine's load
# falls on all of them alike; a first round, not counted, warms the caches
# and leaves every traced job the trace of the one before it.
results = {}
for iname, spec in inputs.items():
    names = [r for r in runners if iname in runners[r][4]]
    for mode, args in modes.items():
        rs = {r: [] for r in names}
        for n in range(-1, runs_of(iname)):
            for r in names:
                got = run_once(r, iname, spec, args)
                if n >= 0:
                    rs[r].append(got)
                if n == runs_of(iname) - 1 and mode == 'file':
                    keep(r, iname)
        results.update({(r, iname, mode): summary(rs[r]) for r in names})

# Time to the first printer byte against a paced producer.
paced_names = [r for r in runners if r.startswith('rastertozilt RK310') or r.startswith('CUPS rastertoepson')]
paced = {r: [] for r in paced_names}
for n in range(-1, runs_of('paced')):
    for r in paced_names:
        got = run_once(r, 'receipt', inputs['receipt'], ['--pace', pace])
        if n >= 0:
            paced[r].append(got)
        if n == runs_of('paced') - 1:
            keep(r, 'receipt', '.paced')
paced = {r: summary(v) for r, v in paced.items()}

lines = []
def emit(s=''):
    lines.append(s)
    print(s)

cpu_name = next((l.split(':', 1)[1].strip() for l in open('/proc/cpuinfo') if l.startswith('model name')), platform.machine())
commit = subprocess.run(['git', 'rev-parse', '--short', 'HEAD'], capture_output=True, text=True).stdout.strip()
load = os.getloadavg()
emit('# Benchmarks')
emit()
emit(f'Latest figures of `bench/compare.sh`{" --quick" if quick else ""}{f" --before {before_tag}" if before_tag else ""}: '
     f'commit {commit}, {datetime.datetime.utcnow():%Y-%m-%d %H:%M} UTC, {cpu_name}, {os.cpu_count()} cores (shared; '
     f'load average {load[0]:.1f}, {load[2]:.1f} over 15 minutes, after the runs), median of {runs} run(s) each '
     f'({runs_of("one")} for the one-row job and the paced producer), the '
     'programs taking turns run by run after a first round that is not counted. Wall and CPU time in ms, peak '
     'RSS in kB. "x limit" is the time over the limit\'s on the same input: the limit reads the raster '
     'with libcupsimage in 64 KiB reads and writes the printer stream our filter wrote for it (RK310, '
     'KN239E for the label page), in 64 KiB blocks, computing nothing; "limit with the trace" also '
     'writes that job\'s trace into the file that held the trace before it (truncated when opened). Our '
     'traced jobs are set against the traced limit, every other program against the plain one. A traced job '
     'finds the previous job\'s trace in its file and its removal is timed with it. "x floor" is the time over '
     'the floor\'s, a program that reads the raster in strips of 24 rows and writes the pixels out. '
     'rastertoepson gets the same pixels with a 180 dpi header (it takes no 203 dpi raster); every other '
     'program reads the 203 dpi stream. "through pipes": a feeder writes the raster into the program\'s standard '
     'input and a consumer reads its standard output, as in a CUPS filter chain; "into a file": standard input '
     'and output are files. Scheduler messages go to /dev/null.')

def ratio(a, b):
    return f'{a / b:.2f}' if b > 0 else '-'
def base(rname, iname, mode):
    return results[('limit with the trace' if runners[rname][3] and rname != 'limit with the trace' else 'limit', iname, mode)]
for iname, spec in inputs.items():
    for mode, title in (('pipe', 'through pipes'), ('file', 'into a file')):
        emit()
        emit(f'## {spec[4]}, {title}')
        emit()
        emit('| program | wall ms | CPU ms | peak RSS kB | printer bytes | trace bytes | wall x limit | CPU x limit | wall x floor |')
        emit('|---|---:|---:|---:|---:|---:|---:|---:|---:|')
        floor = results[('floor', iname, mode)]
        for rname in (r for r in runners if (r, iname, mode) in results):
            m = results[(rname, iname, mode)]
            lim = base(rname, iname, mode)
            emit(f'| {rname} | {m["wall"]*1000:.1f} | {m["cpu"]*1000:.1f} | {m["rss"]} | {m["out"]} | '
                 f'{m["trace"] if runners[rname][3] else "-"} | {ratio(m["wall"], lim["wall"])} | '
                 f'{ratio(m["cpu"], lim["cpu"])} | {ratio(m["wall"], floor["wall"])} |')

emit()
emit(f'## First printer byte against a paced producer')
emit()
emit(f'The receipt page (576 x 3000) written into the program\'s standard input 24 rows (1,728 bytes) a '
     f'millisecond, as a rasteriser slower than the filter would; times from the start of the program.')
emit()
emit('| program | first printer byte ms | longest wait after it ms | wall ms |')
emit('|---|---:|---:|---:|')
for rname, m in paced.items():
    emit(f'| {rname} | {m["first"]*1000:.1f} | {m["gap"]*1000:.1f} | {m["wall"]*1000:.1f} |')

# Goals.
def wall(r, i, mode='pipe'): return results[(r, i, mode)]['wall']
def cpu(r, i, mode='pipe'): return results[(r, i, mode)]['cpu']
on576, off576 = 'rastertozilt RK310 576, trace on', 'rastertozilt RK310 576, trace off'
cups_names = [r for r in runners if r.startswith('CUPS')]
emit()
emit('## Goals')
emit()
emit('| goal | figure | met |')
emit('|---|---|---|')
def goal(text, figure, ok):
    emit(f'| {text} | {figure} | {"yes" if ok else "no"} |')
for mode, title in (('pipe', 'through pipes'), ('file', 'into a file')):
    for iname in ('job', 'pdf'):
        for r, lim, most in ((off576, 'limit', 1.15), (on576, 'limit with the trace', 1.5)):
            q = wall(r, iname, mode) / wall(lim, iname, mode)
            goal(f'{iname}, {title}: {r[13:]}, wall at most {most} x the {lim}',
                 f'{q:.2f} x (CPU {cpu(r, iname, mode) / cpu(lim, iname, mode):.2f} x)', q <= most)
    for iname, r, rivals in (('job', off576, cups_names), ('pdf', off576, cups_names),
                             ('job', on576, cups_names[:1]), ('one', off576, cups_names[:1])):
        for c in rivals:
            w, wc = wall(r, iname, mode), wall(c, iname, mode)
            what = 'starts no slower than' if iname == 'one' else 'faster than'
            goal(f'{iname}, {title}: {r[13:]} {what} {c[5:]}', f'{w*1000:.1f} ms vs {wc*1000:.1f} ms',
                 w <= wc if iname == 'one' else w < wc)
for iname in ('receipt', 'full', 'blank', 'label'):
    r0 = f'rastertozilt {ours_for(iname)}'
    fastest = min((c for c in cups_names if (c, iname, 'pipe') in results), key=lambda c: wall(c, iname))
    for t in ('on', 'off'):
        w = wall(f'{r0}, trace {t}', iname)
        goal(f'{iname}, through pipes: {r0[13:]}, trace {t}, faster than every CUPS filter',
             f'{w*1000:.1f} ms vs {wall(fastest, iname)*1000:.1f} ms ({fastest[5:]})', w < wall(fastest, iname))
if before_tag:
    for t in ('on', 'off'):
        now_, then = paced[f'rastertozilt RK310 576, trace {t}'], paced[f'rastertozilt RK310 576 at {before_tag}, trace {t}']
        goal(f'paced producer: RK310 576, trace {t}, first printer byte no later than at {before_tag}',
             f'{now_["first"]*1000:.1f} ms vs {then["first"]*1000:.1f} ms', now_['first'] <= then['first'])

def rss(rname, iname):
    spec = extra[iname]
    rs = [run_once(rname, iname, spec, []) for _ in range(runs)]
    return max(r[2] for r in rs)
for rname in (on576, off576):
    small, big, bigger = rss(rname, 'rows1k'), rss(rname, 'rows100k'), rss(rname, 'rows200k')
    goal(f'{rname[13:]}: peak RSS flat in page height ({extra["rows1k"][2]} vs {extra["rows100k"][2]} rows)',
         f'{small} kB vs {big} kB', big <= small + 512)
    goal(f'{rname[13:]}: peak RSS bounded ({extra["rows100k"][2]} vs {extra["rows200k"][2]} rows)',
         f'{big} kB vs {bigger} kB', bigger <= big + 128)
page_kb = 106 * 2400 // 1024
for rname in ('rastertozilt KN239E label, trace on', 'rastertozilt KN239E label, trace off'):
    tiny, label = rss(rname, 'label24'), results[(rname, 'label', 'file')]['rss']
    goal(f'{rname[13:]}: peak RSS at most the page ({page_kb} kB) plus a small constant over a 24-row label',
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

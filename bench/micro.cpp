// zilt_bench_micro: Google Benchmark timings of the filter's hot paths.
//
// The program links the filter's engine (all of the filter but its entry), so
// the timings are of the very code the filter runs: the page processor's row
// scan (process_page over an in-memory raster stream), band narrowing
// (print_dotline), write_bytes with the trace on, the TSPL bitmap inversion
// (print_tsc_bitmap), and a few command builders of libzilt. The printer
// stream goes to /dev/null; the report goes to the original standard output.
#include <benchmark/benchmark.h>

#include <cups/raster.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <zilt/zilt.h>

#include "devmode.h"
#include "print.h"
#include "print_label.h"
#include "rastertozilt.h"
#include "util.h"

namespace {

using bytes = std::vector<unsigned char>;

// One row of receipt-like text: glyph bytes up to a ragged end, 8-row gaps.
void text_row(unsigned y, unsigned char *row, unsigned bpl)
{
    std::memset(row, 0, bpl);
    if (y % 32 >= 24 || y % 32 < 3)
        return;
    unsigned end = bpl / 3 + ((y / 32) * 7919u) % (bpl - bpl / 3);
    for (unsigned b = 0; b < end; ++b)
        row[b] = static_cast<unsigned char>((b * 2654435761u ^ y * 40503u) >> 11) | 0x18;
}

// A page of `rows` rows: "receipt" text, "blank" or "full" ink.
bytes page_pixels(const std::string &kind, unsigned bpl, unsigned rows)
{
    bytes px(static_cast<size_t>(bpl) * rows, kind == "full" ? 0xFF : 0x00);
    if (kind == "receipt")
        for (unsigned y = 0; y < rows; ++y)
            text_row(y, px.data() + static_cast<size_t>(y) * bpl, bpl);
    return px;
}

// cupsRasterOpenIO sink and source over memory.
struct mem_stream {
    bytes data;
    size_t pos = 0;
};
ssize_t mem_write(void *ctx, unsigned char *buf, size_t len)
{
    auto *m = static_cast<mem_stream *>(ctx);
    m->data.insert(m->data.end(), buf, buf + len);
    return static_cast<ssize_t>(len);
}
ssize_t mem_read(void *ctx, unsigned char *buf, size_t len)
{
    auto *m = static_cast<mem_stream *>(ctx);
    size_t n = std::min(len, m->data.size() - m->pos);
    std::memcpy(buf, m->data.data() + m->pos, n);
    m->pos += n;
    return static_cast<ssize_t>(n);
}

// A one-page 1-bit raster stream of the pixels.
bytes raster_stream(const bytes &px, unsigned bpl, unsigned rows)
{
    mem_stream out;
    cups_raster_t *ras = cupsRasterOpenIO(mem_write, &out, CUPS_RASTER_WRITE);
    cups_page_header2_t h{};
    h.HWResolution[0] = h.HWResolution[1] = 203;
    h.cupsWidth = bpl * 8;
    h.cupsHeight = rows;
    h.cupsBitsPerColor = h.cupsBitsPerPixel = 1;
    h.cupsBytesPerLine = bpl;
    h.cupsColorSpace = CUPS_CSPACE_K;
    cupsRasterWriteHeader2(ras, &h);
    cupsRasterWritePixels(ras, const_cast<unsigned char *>(px.data()), static_cast<unsigned>(px.size()));
    cupsRasterClose(ras);
    return out.data;
}

// The filter's device object as a job on the queue of a PPD of the build
// (ZILT_BENCH_PPD_DIR) would get it.
zilt_dev_t *job_dev(const char *ppd)
{
    static char opt[] = "";
    std::string path = std::string(ZILT_BENCH_PPD_DIR) + "/" + ppd;
    setenv("PPD", path.c_str(), 1);
    zilt_dev_t *dev = nullptr;
    zilt_printer_dev_creator(opt, &dev);
    return dev;
}
zilt_dev_t *receipt_dev() { return job_dev("zilt-rk310.ppd"); }

// process_page over an RK310 page (576 dots) of 2400 rows: the row scan, the runs and
// their bands and feeds, as the filter does them for a page (trace off).
void BM_process_page(benchmark::State &state, const char *kind)
{
    zilt_trace_exit();
    zilt_dev_t *dev = receipt_dev();
    const unsigned bpl = static_cast<unsigned>(dev->devoptions->printer_width), rows = 2400;
    mem_stream in{raster_stream(page_pixels(kind, bpl, rows), bpl, rows)};
    for (auto _ : state) {
        in.pos = 0;
        cups_raster_t *ras = cupsRasterOpenIO(mem_read, &in, CUPS_RASTER_READ);
        cups_page_header_t h;
        cupsRasterReadHeader(ras, &h);
        dev->rending->lastStripBlanksHeight = 0;
        process_page(dev, &h, ras);
        cupsRasterClose(ras);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bpl * rows);
    zilt_printer_dev_destroy(dev);
}
BENCHMARK_CAPTURE(BM_process_page, receipt, "receipt");
BENCHMARK_CAPTURE(BM_process_page, blank, "blank");
BENCHMARK_CAPTURE(BM_process_page, full, "full");

// print_dotline on one run of 21 text rows of an RK310 page: narrowing to the inked width,
// copying the kept bytes and sending the band (trace off).
void BM_print_dotline(benchmark::State &state)
{
    zilt_trace_exit();
    zilt_dev_t *dev = receipt_dev();
    const int bpl = dev->devoptions->printer_width;
    bytes band = page_pixels("receipt", static_cast<unsigned>(bpl), 24 + 3);
    for (auto _ : state)
        print_dotline(dev, band.data() + 3 * bpl, bpl, 21);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bpl * 21);
    zilt_printer_dev_destroy(dev);
}
BENCHMARK(BM_print_dotline);

// write_bytes of a band's rows with the trace on: the hex dump of every byte.
void BM_write_bytes_trace(benchmark::State &state)
{
    std::string path = "/tmp/zilt-bench-micro-trace-" + std::to_string(getpid());
    zilt_trace_init(path.c_str());
    bytes data = page_pixels("receipt", 72, 24);
    const int n = static_cast<int>(state.range(0));
    unsigned calls = 0;
    for (auto _ : state) {
        write_bytes(data.data(), n);
        if (++calls % 4096 == 0) {
            state.PauseTiming();
            zilt_trace_init(path.c_str());  // a fresh trace keeps the file small
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * n);
    zilt_trace_exit();
    unlink(path.c_str());
}
BENCHMARK(BM_write_bytes_trace)->Arg(8)->Arg(624)->Arg(1728);

// print_tsc_bitmap on a KN239E label of 848 x 2400 dots: the TSPL inversion of the whole
// page and the bitmap sent in pieces (trace off).
void BM_tspl_bitmap(benchmark::State &state)
{
    zilt_trace_exit();
    zilt_dev_t *dev = job_dev("zilt-kn239e.ppd");
    const long bpl = 106, rows = 2400;
    bytes page = page_pixels("receipt", bpl, rows);
    for (auto _ : state)
        print_tsc_bitmap(dev, page.data(), bpl, rows);  // inverts in place: same work every time
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bpl * rows);
    zilt_printer_dev_destroy(dev);
}
BENCHMARK(BM_tspl_bitmap);

// A few command builders of the filter's twelve.
const uint32_t RECEIPT_FLAGS = (0x1001u << 16) | ZILT_CLASS_ESCPOS;

void BM_cmd_raster_header(benchmark::State &state)
{
    uint8_t buf[255];
    for (auto _ : state) {
        uint32_t pos = 0;
        benchmark::DoNotOptimize(zilt_cmd_print_raster_img_cmd_header(RECEIPT_FLAGS, 0, 72, 24, buf, sizeof buf, &pos));
        benchmark::DoNotOptimize(buf);
    }
}
BENCHMARK(BM_cmd_raster_header);

void BM_cmd_feed(benchmark::State &state)
{
    uint8_t buf[255];
    for (auto _ : state) {
        uint32_t pos = 0;
        benchmark::DoNotOptimize(zilt_cmd_print_and_feed_paper(RECEIPT_FLAGS, 255, buf, sizeof buf, &pos));
        benchmark::DoNotOptimize(buf);
    }
}
BENCHMARK(BM_cmd_feed);

void BM_cmd_cut(benchmark::State &state)
{
    uint8_t buf[255];
    for (auto _ : state) {
        uint32_t pos = 0;
        benchmark::DoNotOptimize(zilt_cmd_select_cut_mode_and_cut_paper(RECEIPT_FLAGS, 1, buf, sizeof buf, &pos));
        benchmark::DoNotOptimize(buf);
    }
}
BENCHMARK(BM_cmd_cut);

void BM_cmd_left_margin(benchmark::State &state)
{
    uint8_t buf[255];
    for (auto _ : state) {
        uint32_t pos = 0;
        benchmark::DoNotOptimize(zilt_cmd_set_left_margin(RECEIPT_FLAGS, 96, buf, sizeof buf, &pos));
        benchmark::DoNotOptimize(buf);
    }
}
BENCHMARK(BM_cmd_left_margin);

}  // namespace

// Run the benchmarks with the printer stream and the scheduler messages on
// /dev/null and the report on the standard output the program was started with.
int main(int argc, char **argv)
{
    int report_fd = dup(STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    if (report_fd < 0 || null < 0 || dup2(null, STDOUT_FILENO) < 0 || dup2(null, STDERR_FILENO) < 0)
        return 1;
    close(null);
    std::ofstream report("/proc/self/fd/" + std::to_string(report_fd));
    benchmark::Initialize(&argc, argv);
    benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_None);
    reporter.SetOutputStream(&report);
    reporter.SetErrorStream(&report);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

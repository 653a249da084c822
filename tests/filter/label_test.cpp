// Label jobs through the real filter: the TSPL setup from the queue's PPD,
// the first page as one inverted bitmap with its own setup, one PRINT.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "filter_runner.h"
#include "raster_writer.h"

namespace {

using overrides = std::vector<std::pair<std::string, std::string>>;

const std::string kn239e = "label-kn239e.ppd";  // stock 3, density 8, rotation 0, no shifts
const std::string qav447 = "label-qav447.ppd";  // rotation 1, no shifts, no stock size, no density

// The fixture PPD with some default choices changed (a missing choice is added).
std::string label_ppd(const std::string &fixture, const overrides &defaults = {})
{
    std::string text = zt::read_file(zt::fixture(fixture));
    EXPECT_FALSE(text.empty()) << fixture;
    for (const auto &[key, value] : defaults) {
        const std::string tag = "*Default" + key + ": ";
        size_t at = text.find(tag);
        if (at == std::string::npos) {
            text += "*OpenUI *" + key + "/" + key + ": PickOne\n" + tag + value + "\n*" + key + " " + value +
                    "/" + value + ": \"\"\n*CloseUI: *" + key + "\n";
            continue;
        }
        size_t end = text.find('\n', at);
        std::string line = tag + value;
        if (text.find("*" + key + " " + value + "/") == std::string::npos)
            line += "\n*" + key + " " + value + "/" + value + ": \"\"";
        text.replace(at, end - at, line);
    }
    std::string path = zt::temp_dir() + "/" + fixture;
    zt::write_file(path, text);
    return path;
}

// Run a label job on the pages (their raster stream cut after `cut` bytes).
zt::result run_label(const std::string &ppd, const std::vector<zt::raster_page> &pages, size_t cut = SIZE_MAX,
                     const std::string &options = "")
{
    zt::job job;
    job.ppd = ppd;
    job.args[4] = options;
    job.input = zt::write_raster(pages, cut);
    return zt::run_filter(job);
}

// The lines start_doc sends after the optional SIZE and DENSITY lines.
std::string fixed_setup(const char *direction)
{
    return std::string("DIRECTION ") + direction +
           "\r\nREFERENCE 0,0\r\nOFFSET 0 mm\r\nSET PEEL OFF\r\nSET CUTTER OFF\r\nSET PARTIAL_CUTTER OFF\r\n"
           "SET TEAR ON\r\nCLS\r\n";
}

// Setup text and BITMAP command that go ahead of the image bytes.
std::string bitmap_head(int width_mm, int height_mm, int x, int y, int bytes, int rows)
{
    return "SIZE " + std::to_string(width_mm) + " mm, " + std::to_string(height_mm) +
           " mm\r\n \t\tDIRECTION 0,0\r\n \t\tREFERENCE " + std::to_string(x) + "," + std::to_string(y) +
           "\r\n \t\tOFFSET 0 mm\r\n \t\tSET PEEL OFF\r\n \t\tSET CUTTER OFF\r\n \t\tSET PARTIAL_CUTTER OFF\r\n"
           " \t\tSET TEAR ON\r\n \t\tCLS\r\n        BITMAP 0,0," +
           std::to_string(bytes) + "," + std::to_string(rows) + ",1,";
}

// Byte (x, y) of the test pattern: every row and column differs.
uint8_t pattern(unsigned x, unsigned y) { return static_cast<uint8_t>(x * 7 + y * 13 + 1); }

// A page of `bytes` x `rows` filled with the pattern (offset per page).
zt::raster_page pattern_page(unsigned bytes, unsigned rows, unsigned salt = 0)
{
    return zt::receipt_page(bytes * 8, rows, [salt](unsigned y, uint8_t *row, unsigned bpl) {
        for (unsigned x = 0; x < bpl; ++x)
            row[x] = pattern(x + salt, y);
    });
}

// The inverted pattern bytes of rows [top, bottom) and bytes [left, right).
std::string inverted(unsigned left, unsigned right, unsigned top, unsigned bottom, unsigned salt = 0)
{
    std::string s;
    for (unsigned y = top; y < bottom; ++y)
        for (unsigned x = left; x < right; ++x)
            s.push_back(static_cast<char>(~pattern(x + salt, y)));
    return s;
}

// Sizes of the blocks the filter sent, in order, from the trace.
std::vector<int> block_sizes(const std::string &trace)
{
    std::vector<int> sizes;
    const std::string start = "+write_bytes start(data_size:";
    for (size_t at = trace.find(start); at != std::string::npos; at = trace.find(start, at + 1))
        sizes.push_back(std::stoi(trace.substr(at + start.size(), 12)));
    return sizes;
}

// How often `what` occurs in `in`.
size_t count(const std::string &in, const std::string &what)
{
    size_t n = 0;
    for (size_t at = in.find(what); at != std::string::npos; at = in.find(what, at + 1))
        ++n;
    return n;
}

const std::string print = "PRINT 1,1\r\n";

// start_doc's lines come from the PPD; a job without a page prints nothing.
TEST(LabelSetup, DocumentStartLinesAndNoLabelWithoutAPage)
{
    struct row {
        const char *name;
        std::string fixture;
        overrides defaults;
        std::string lines;
    } rows[] = {
        {"stock 3, density 8", kn239e, {}, "SIZE 100 mm,150 mm\r\nDENSITY 8\r\n" + fixed_setup("1,0")},
        {"stock 0", kn239e, {{"PageStandard", "0"}}, "SIZE 100 mm,100 mm\r\nDENSITY 8\r\n" + fixed_setup("1,0")},
        {"stock 12", kn239e, {{"PageStandard", "12"}}, "SIZE 105 mm,80 mm\r\nDENSITY 8\r\n" + fixed_setup("1,0")},
        {"stock 13 has no size", kn239e, {{"PageStandard", "13"}}, "DENSITY 8\r\n" + fixed_setup("1,0")},
        {"turned", kn239e, {{"PrintRotate", "1"}}, "SIZE 100 mm,150 mm\r\nDENSITY 8\r\n" + fixed_setup("0,0")},
        {"density 0", kn239e, {{"SetDensity", "0"}}, "SIZE 100 mm,150 mm\r\nDENSITY 0\r\n" + fixed_setup("1,0")},
        {"no size, no density", qav447, {}, fixed_setup("0,0")},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        zt::result res = run_label(label_ppd(r.fixture, r.defaults), {});
        EXPECT_EQ(res.status, 0);
        EXPECT_EQ(res.out, r.lines) << zt::to_hex(res.out);
    }
}

// What the setup commands leave in the trace.
TEST(LabelSetup, TraceOfDensityAndOfAStockOutsideTheTable)
{
    zt::result res = run_label(label_ppd(kn239e), {});
    EXPECT_NE(res.trace.find("+printer_set_pagesize(qavpagesize:3) start.\n"), std::string::npos);
    EXPECT_NE(res.trace.find("+printer_set_density start.\n+Density cmdsize = 9.\n"), std::string::npos);
    EXPECT_NE(res.trace.find("+printer_rotate start.\n"), std::string::npos);

    res = run_label(label_ppd(kn239e, {{"PageStandard", "13"}}), {});
    EXPECT_NE(res.trace.find("+printer_set_pagesize(qavpagesize:13) start.\n"
                             "\tqavpagesize:13 is not in the page size table, no SIZE sent.\n"),
              std::string::npos);
}

// The 72 x 240 page: setup, BITMAP, 67 pieces of 255 bytes and one of 195,
// one PRINT, and a trace line for every byte inverted.
TEST(LabelBitmap, WholePageOf72By240)
{
    zt::result res = run_label(label_ppd(qav447), {pattern_page(72, 240)});
    ASSERT_EQ(res.status, 0) << res.err;
    EXPECT_EQ(res.out, fixed_setup("0,0") + bitmap_head(72, 30, 0, 0, 72, 240) + inverted(0, 72, 0, 240) + print);

    std::vector<int> sizes = block_sizes(res.trace);
    std::vector<int> tail(67, 255);
    tail.push_back(195);
    tail.push_back(static_cast<int>(print.size()));
    ASSERT_GE(sizes.size(), tail.size());
    EXPECT_EQ(std::vector<int>(sizes.end() - static_cast<long>(tail.size()), sizes.end()), tail);

    std::string lines;
    for (int i = 0; i < 72 * 240; ++i)
        lines += "***** i = " + std::to_string(i) + " \n";
    EXPECT_NE(res.trace.find("-write_bytes finished(writed:1).\n" + lines + "+write_bytes start(data_size:255):\n"),
              std::string::npos);
    EXPECT_EQ(count(res.trace, "***** i = "), 72u * 240u);
}

// The label height is whole millimetres of 8 rows: 243 rows are 30 mm; a
// 10 x 10 image goes out in one piece; 0F is sent as F0.
TEST(LabelBitmap, HeightRoundingSmallImageAndInversion)
{
    zt::result res = run_label(label_ppd(qav447), {pattern_page(72, 243)});
    EXPECT_EQ(res.out, fixed_setup("0,0") + bitmap_head(72, 30, 0, 0, 72, 243) + inverted(0, 72, 0, 243) + print);

    zt::raster_page page = zt::receipt_page(80, 10, [](unsigned, uint8_t *row, unsigned bpl) {
        std::fill(row, row + bpl, uint8_t{0x0F});
    });
    res = run_label(label_ppd(qav447), {page});
    EXPECT_EQ(res.out, fixed_setup("0,0") + bitmap_head(10, 1, 0, 0, 10, 10) + std::string(100, '\xF0') + print);
    std::vector<int> sizes = block_sizes(res.trace);
    ASSERT_GE(sizes.size(), 2u);
    EXPECT_EQ(sizes[sizes.size() - 2], 100);
}

// Shifts in bytes (horizontal) and millimetres (vertical): what is dropped,
// where the image lands and how high the label is.
TEST(LabelBitmap, ShiftsMoveAndCropTheImage)
{
    struct row {
        const char *hori, *vert;
        int x, y, height_mm;
        unsigned left, right, top, bottom;
    } rows[] = {
        {"2", "0", 16, 0, 30, 0, 70, 0, 240},
        {"-2", "0", 0, 0, 30, 2, 72, 0, 240},
        {"0", "3", 0, 24, 30, 0, 72, 0, 216},
        {"0", "-3", 0, 0, 28, 0, 72, 24, 240},
        {"-2", "-3", 0, 0, 28, 2, 72, 24, 240},
        {"71", "29", 568, 232, 30, 0, 1, 0, 8},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string("HoriLength ") + r.hori + ", VertLength " + r.vert);
        zt::result res = run_label(label_ppd(qav447, {{"HoriLength", r.hori}, {"VertLength", r.vert}}),
                                   {pattern_page(72, 240)});
        EXPECT_EQ(res.status, 0);
        std::string expect = fixed_setup("0,0") +
                             bitmap_head(72, r.height_mm, r.x, r.y, static_cast<int>(r.right - r.left),
                                         static_cast<int>(r.bottom - r.top)) +
                             inverted(r.left, r.right, r.top, r.bottom) + print;
        EXPECT_EQ(res.out, expect);
    }
}

// Shifts that leave nothing of the page: no bitmap and no PRINT (no blank
// label), a debug note, and the job still ends cleanly.
TEST(LabelBitmap, ShiftsThatLeaveNothingSendNoLabel)
{
    std::pair<const char *, const char *> rows[] = {
        {"72", "0"}, {"-72", "0"}, {"0", "30"}, {"0", "-30"}, {"2147483647", "0"}, {"0", "-2147483648"},
    };
    for (const auto &[hori, vert] : rows) {
        SCOPED_TRACE(std::string("HoriLength ") + hori + ", VertLength " + vert);
        zt::result res =
            run_label(label_ppd(qav447, {{"HoriLength", hori}, {"VertLength", vert}}), {pattern_page(72, 240)});
        EXPECT_EQ(res.status, 0);
        EXPECT_EQ(res.out, fixed_setup("0,0"));
        std::vector<std::string> notes = res.err_starting("DEBUG: label shift HoriLength ");
        ASSERT_EQ(notes.size(), 1u) << res.err;
        EXPECT_NE(notes[0].find("leaves nothing of the 72 x 240 page: no label sent"), std::string::npos);
        EXPECT_NE(res.trace.find("-process_page finished(0).\n"), std::string::npos);
    }
}

// The shipped PPD of a label model: its defaults leave size and density to
// the printer and offer no orientation (so none is set before the bitmap's
// own); the job may still pick a label stock.
TEST(LabelPage, ShippedPpdPrintsTheFirstPage)
{
    const std::string ppd = std::string(ZILT_BINARY_DIR) + "/ppd/zilt-kn239e.ppd";
    ASSERT_FALSE(zt::read_file(ppd).empty()) << ppd;
    zt::result res = run_label(ppd, {pattern_page(106, 200)}, SIZE_MAX, "PageStandard=5 media=w300h425");
    EXPECT_EQ(res.status, 0) << res.err;
    EXPECT_EQ(res.out, "SIZE 100 mm,180 mm\r\n" + fixed_setup("0,0") + bitmap_head(106, 25, 0, 0, 106, 200) +
                           inverted(0, 106, 0, 200) + print);
}

// A label job prints its first page once, whatever follows it.
TEST(LabelPage, ThreePagesGiveOneLabelFromTheFirst)
{
    zt::result res = run_label(label_ppd(qav447), {pattern_page(72, 240), pattern_page(72, 240, 1),
                                                   pattern_page(72, 240, 2)});
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.out, fixed_setup("0,0") + bitmap_head(72, 30, 0, 0, 72, 240) + inverted(0, 72, 0, 240) + print);
    EXPECT_TRUE(res.err_starting("PAGE:").empty());
}

// A cancel that comes while the page is read still lets that label print:
// its PRINT goes with the bitmap; the end of the document sends nothing.
TEST(LabelPage, CancelDuringThePagePrintsThatLabel)
{
    zt::job job;
    job.ppd = label_ppd(qav447);
    job.input = zt::write_raster({pattern_page(72, 240)});
    job.sigterm_on_stderr = "DEBUG: process_page start.";
    job.hold_input_at = job.input.size() / 2;
    zt::result res = zt::run_filter(job);
    EXPECT_TRUE(res.sigterm_sent);
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.out, fixed_setup("0,0") + bitmap_head(72, 30, 0, 0, 72, 240) + inverted(0, 72, 0, 240) + print);
    EXPECT_EQ(res.err_starting("DEBUG: Print job was cancelled").size(), 1u) << res.err;
    EXPECT_EQ(res.trace.find("+end_doc start."), std::string::npos);
}

// A white page is still sent; its bytes all come out as FF.
TEST(LabelPage, WhitePageIsSent)
{
    zt::result res = run_label(label_ppd(kn239e), {zt::receipt_page(848, 100)});
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.out, "SIZE 100 mm,150 mm\r\nDENSITY 8\r\n" + fixed_setup("1,0") +
                           bitmap_head(106, 12, 0, 0, 106, 100) + std::string(106 * 100, '\xFF') + print);
}

// A stream that ends inside the page: the error, exit 1, no bitmap.
TEST(LabelPage, ShortPixelDataIsAnError)
{
    std::vector<zt::raster_page> pages{pattern_page(72, 240)};
    size_t whole = zt::write_raster(pages).size();
    zt::result res = run_label(label_ppd(qav447), pages, whole - 100);
    EXPECT_EQ(res.status, 1);
    EXPECT_EQ(res.out, fixed_setup("0,0"));
    ASSERT_FALSE(res.err_lines.empty());
    EXPECT_EQ(res.err_starting("ERROR: ZILT raster => cupsRasterReadPixels did not read enough data (cups:").size(),
              1u)
        << res.err;
}

// Page headers that could not be a label are refused before any memory is
// taken for them: 1000 x 8000 bytes (1 m by 1 m at 8 dots per mm) at most.
TEST(LabelPage, OversizedPageIsRefused)
{
    struct row {
        unsigned width_dots, rows;
        const char *sizes;
        const char *traced;  // the counts as the trace shows them, signed
    } rows[] = {
        {8008, 8, "1001 bytes per line x 8 rows", "-wBytes = 1001  and  dHeight = 8.\n"},
        {64, 8001, "8 bytes per line x 8001 rows", "-wBytes = 8  and  dHeight = 8001.\n"},
        {0x7FFFFFF8u, 0xFFFFFFFFu, "268435455 bytes per line x 4294967295 rows",
         "-wBytes = 268435455  and  dHeight = -1.\n"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.sizes);
        zt::raster_page page = zt::receipt_page(r.width_dots, r.rows);
        page.pixel_bytes = 64;
        zt::result res = run_label(label_ppd(qav447), {page});
        EXPECT_EQ(res.status, 1);
        EXPECT_EQ(res.out, fixed_setup("0,0"));
        EXPECT_EQ(res.err_starting(std::string("ERROR: ZILT raster => label page of ") + r.sizes +
                                   " is too large (at most 1000 x 8000, 1000 mm x 1000 mm)")
                      .size(),
                  1u)
            << res.err;
        EXPECT_TRUE(res.has_err("ERROR: ZILT raster => errno: no system error ")) << res.err;
        EXPECT_NE(res.trace.find(r.traced), std::string::npos) << res.trace.substr(0, 4000);
    }
}

// Run the filter on a raster file with its data memory limited to `limit`
// bytes; returns the exit status and leaves standard error in `err`.
int run_with_data_limit(const std::string &ppd, const std::string &raster, rlim_t limit, std::string &err)
{
    const std::string err_path = zt::temp_dir() + "/stderr";
    pid_t pid = fork();
    if (pid == 0) {
        int in = open(raster.c_str(), O_RDONLY);
        int out = open("/dev/null", O_WRONLY);
        int e = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || e < 0)
            _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(e, 2);
        setenv("PPD", ppd.c_str(), 1);
        rlimit data{limit, limit};
        setrlimit(RLIMIT_DATA, &data);
        execl(ZILT_FILTER_PATH, "rastertozilt", "1", "user", "title", "1", "", static_cast<char *>(nullptr));
        _exit(127);
    }
    int ws = 0;
    waitpid(pid, &ws, 0);
    err = zt::read_file(err_path);
    return WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
}

// A page buffer that cannot be had is reported as the device creator does.
TEST(LabelPage, PageBufferThatCannotBeHadIsReported)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's own memory does not fit a data limit";
#endif
    const std::string raster = zt::temp_dir() + "/label.ras";
    zt::write_raster_file(raster, {zt::receipt_page(8000, 3000)});  // 3 MB of page
    std::string err;
    EXPECT_EQ(run_with_data_limit(label_ppd(qav447), raster, 2 << 20, err), 1);
    EXPECT_NE(err.find("ERROR: ZILT raster => Cannot allocate label page buffer (cups:"), std::string::npos) << err;
}

}  // namespace

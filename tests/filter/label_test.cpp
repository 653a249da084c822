// Label jobs through the real filter: the TSPL setup from the queue's PPD,
// then every page as one inverted bitmap with its own setup and its PRINT.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "filter_runner.h"
#include "raster_writer.h"

namespace {

using overrides = std::vector<std::pair<std::string, std::string>>;

const std::string kn239e = "label-kn239e.ppd";  // stock 3, density 8, rotation 0, no shifts
const std::string qav447 = "label-qav447.ppd";  // rotation 1, no shifts, no stock size, no density
const overrides upright = {{"PrintRotate", "0"}};  // qav447 as a queue with every label default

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

// The same queue with the copies left to the filter (cupsManualCopies False).
std::string copies_to_filter(const std::string &ppd)
{
    std::string text = zt::read_file(ppd);
    const std::string manual = "*cupsManualCopies: True";
    size_t at = text.find(manual);
    EXPECT_NE(at, std::string::npos);
    text.replace(at, manual.size(), "*cupsManualCopies: False");
    std::string path = ppd + ".filter-copies.ppd";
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
std::string bitmap_head(int width_mm, int height_mm, int x, int y, int bytes, int rows, const char *direction = "0,0")
{
    return "SIZE " + std::to_string(width_mm) + " mm, " + std::to_string(height_mm) + " mm\r\n \t\tDIRECTION " +
           direction + "\r\n \t\tREFERENCE " + std::to_string(x) + "," + std::to_string(y) +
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
        // How the printer finds the labels: after the darkness, before the placement.
        {"gap stock", kn239e, {{"MediaTracking", "1"}, {"MediaGap", "3"}},
         "SIZE 100 mm,150 mm\r\nDENSITY 8\r\nGAP 3 mm,0 mm\r\n" + fixed_setup("1,0")},
        {"black mark stock", qav447, {{"MediaTracking", "2"}, {"MediaGap", "4"}}, "BLINE 4 mm,0 mm\r\n" + fixed_setup("0,0")},
        {"gap of 2 mm unless told", qav447, {{"MediaTracking", "1"}}, "GAP 2 mm,0 mm\r\n" + fixed_setup("0,0")},
        {"continuous stock", qav447, {{"MediaTracking", "0"}, {"MediaGap", "3"}}, "GAP 0,0\r\n" + fixed_setup("0,0")},
        {"printer's own tracking", qav447, {{"MediaTracking", "-1"}, {"MediaGap", "3"}}, fixed_setup("0,0")},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        zt::result res = run_label(label_ppd(r.fixture, r.defaults), {});
        EXPECT_EQ(res.status, 0);
        EXPECT_EQ(res.out, r.lines) << zt::to_hex(res.out);
        EXPECT_TRUE(res.err_starting("WARNING: media tracking").empty()) << res.err;
    }
}

// Media tracking from the job wins over the queue's; values the printer
// cannot take leave its own setting, and the user is told.
TEST(LabelSetup, MediaTrackingFromTheJobAndValuesThePrinterCannotTake)
{
    zt::result res = run_label(label_ppd(qav447, {{"MediaTracking", "1"}}), {}, SIZE_MAX, "MediaTracking=2 MediaGap=5");
    EXPECT_EQ(res.out, "BLINE 5 mm,0 mm\r\n" + fixed_setup("0,0"));

    struct row {
        const char *options;
        const char *warning;
    } rows[] = {
        {"MediaTracking=1 MediaGap=26", "WARNING: media tracking 1 with a gap of 26 mm is not one the printer takes"},
        {"MediaTracking=2 MediaGap=-3", "WARNING: media tracking 2 with a gap of -3 mm is not one the printer takes"},
        {"MediaTracking=3", "WARNING: media tracking 3 with a gap of 2 mm is not one the printer takes"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.options);
        res = run_label(label_ppd(qav447), {}, SIZE_MAX, r.options);
        EXPECT_EQ(res.status, 0);
        EXPECT_EQ(res.out, fixed_setup("0,0"));
        std::vector<std::string> warned = res.err_starting("WARNING: media tracking");
        ASSERT_EQ(warned.size(), 1u) << res.err;
        EXPECT_EQ(warned[0].rfind(r.warning, 0), 0u) << warned[0];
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
    zt::result res = run_label(label_ppd(qav447, upright), {pattern_page(72, 240)});
    ASSERT_EQ(res.status, 0) << res.err;
    EXPECT_EQ(res.out, fixed_setup("1,0") + bitmap_head(72, 30, 0, 0, 72, 240) + inverted(0, 72, 0, 240) + print);
    EXPECT_EQ(res.err_starting("PAGE:"), std::vector<std::string>{"PAGE: 1 1"});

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

// The label is as long as the page, to the nearest millimetre at 203 dpi,
// and never less than 1 mm; a 10 x 10 image goes out in one piece; 0F is
// sent as F0.
TEST(LabelBitmap, LabelLengthIsThePageToTheMillimetre)
{
    struct row {
        unsigned rows;
        int mm;
    } rows[] = {
        {240, 30}, {243, 30}, {100, 13}, {1199, 150}, {1218, 152}, {4, 1}, {3, 1}, {1, 1},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::to_string(r.rows) + " rows");
        zt::result res = run_label(label_ppd(qav447, upright), {pattern_page(72, r.rows)});
        EXPECT_EQ(res.status, 0);
        EXPECT_EQ(res.out, fixed_setup("1,0") + bitmap_head(72, r.mm, 0, 0, 72, static_cast<int>(r.rows)) +
                               inverted(0, 72, 0, r.rows) + print);
    }

    zt::raster_page page = zt::receipt_page(80, 10, [](unsigned, uint8_t *row, unsigned bpl) {
        std::fill(row, row + bpl, uint8_t{0x0F});
    });
    zt::result res = run_label(label_ppd(qav447, upright), {page});
    EXPECT_EQ(res.out, fixed_setup("1,0") + bitmap_head(10, 1, 0, 0, 10, 10) + std::string(100, '\xF0') + print);
    std::vector<int> sizes = block_sizes(res.trace);
    ASSERT_GE(sizes.size(), 2u);
    EXPECT_EQ(sizes[sizes.size() - 2], 100);
}

// Shifts in bytes (horizontal) and millimetres (vertical) move and crop the
// picture; offsets move the printer's reference point, and the picture with
// it, without cropping. The label keeps the page's size either way.
TEST(LabelBitmap, ShiftsAndOffsetsMoveThePicture)
{
    struct row {
        overrides options;
        int x, y;
        unsigned left, right, top, bottom;
    } rows[] = {
        {{{"HoriLength", "2"}}, 16, 0, 0, 70, 0, 240},
        {{{"HoriLength", "-2"}}, 0, 0, 2, 72, 0, 240},
        {{{"VertLength", "3"}}, 0, 24, 0, 72, 0, 216},
        {{{"VertLength", "-3"}}, 0, 0, 0, 72, 24, 240},
        {{{"HoriLength", "-2"}, {"VertLength", "-3"}}, 0, 0, 2, 72, 24, 240},
        {{{"HoriLength", "71"}, {"VertLength", "29"}}, 568, 232, 0, 1, 0, 8},
        {{{"HoriOffset", "2"}}, 16, 0, 0, 72, 0, 240},
        {{{"VertOffset", "5"}}, 0, 40, 0, 72, 0, 240},
        {{{"HoriOffset", "3"}, {"VertOffset", "1"}, {"HoriLength", "-2"}, {"VertLength", "2"}}, 24, 24, 2, 72, 0, 224},
        {{{"HoriOffset", "0"}, {"VertOffset", "-1"}}, 0, 0, 0, 72, 0, 240},
    };
    for (const row &r : rows) {
        std::string name;
        for (const auto &[k, v] : r.options)
            name += k + "=" + v + " ";
        SCOPED_TRACE(name);
        overrides defaults = r.options;
        defaults.emplace_back("PrintRotate", "0");
        zt::result res = run_label(label_ppd(qav447, defaults), {pattern_page(72, 240)});
        EXPECT_EQ(res.status, 0);
        std::string expect = fixed_setup("1,0") +
                             bitmap_head(72, 30, r.x, r.y, static_cast<int>(r.right - r.left),
                                         static_cast<int>(r.bottom - r.top)) +
                             inverted(r.left, r.right, r.top, r.bottom) + print;
        EXPECT_EQ(res.out, expect);
    }
}

// Shifts and offsets that leave nothing of the page on the label: no bitmap
// and no PRINT (no blank label), a debug note, and the job still ends cleanly.
TEST(LabelBitmap, ShiftsThatLeaveNothingSendNoLabel)
{
    std::pair<const char *, const char *> rows[] = {
        {"HoriLength", "72"},         {"HoriLength", "-72"},          {"VertLength", "30"},
        {"VertLength", "-30"},        {"HoriLength", "2147483647"},  {"VertLength", "-2147483648"},
        {"HoriOffset", "72"},         {"VertOffset", "30"},           {"HoriOffset", "2147483647"},
    };
    for (const auto &[key, value] : rows) {
        SCOPED_TRACE(std::string(key) + " " + value);
        zt::result res = run_label(label_ppd(qav447, {{key, value}}), {pattern_page(72, 240)});
        EXPECT_EQ(res.status, 0);
        EXPECT_EQ(res.out, fixed_setup("0,0"));
        std::vector<std::string> notes = res.err_starting("DEBUG: label shift HoriLength ");
        ASSERT_EQ(notes.size(), 1u) << res.err;
        EXPECT_NE(notes[0].find("leaves nothing of the 72 x 240 page: no label sent"), std::string::npos);
        EXPECT_NE(res.trace.find("-process_page finished(0).\n"), std::string::npos);
    }
}

// PrintRotate 1 turns the label: its own setup says DIRECTION 1,0 where the
// normal label says 0,0 (the document start keeps its own lines).
TEST(LabelBitmap, TurnedLabel)
{
    zt::result res = run_label(label_ppd(qav447), {pattern_page(72, 240)});
    EXPECT_EQ(res.out, fixed_setup("0,0") + bitmap_head(72, 30, 0, 0, 72, 240, "1,0") + inverted(0, 72, 0, 240) + print);
    res = run_label(label_ppd(qav447), {pattern_page(72, 240)}, SIZE_MAX, "PrintRotate=1");
    EXPECT_EQ(res.out.find(bitmap_head(72, 30, 0, 0, 72, 240, "1,0")), fixed_setup("0,0").size());
    // A queue without the option prints the normal way up.
    res = run_label(zt::write_ppd(zt::temp_dir(), "ZILT QAV447", {{"HoriLength", "0"}, {"VertLength", "0"}}),
                    {pattern_page(72, 240)});
    EXPECT_EQ(res.out, fixed_setup("0,0") + bitmap_head(72, 30, 0, 0, 72, 240, "0,0") + inverted(0, 72, 0, 240) + print);
}

// The label stock chosen for the queue (PageStandard) is the label's size;
// a page larger than it is printed as far as the label goes, and the user
// is told once a job.
TEST(LabelStock, ChosenStockIsTheLabelSize)
{
    zt::result res = run_label(label_ppd(kn239e), {pattern_page(100, 400)});
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.out, "SIZE 100 mm,150 mm\r\nDENSITY 8\r\n" + fixed_setup("1,0") +
                           bitmap_head(100, 150, 0, 0, 100, 400) + inverted(0, 100, 0, 400) + print);
    EXPECT_TRUE(res.err_starting("WARNING:").empty()) << res.err;

    res = run_label(label_ppd(kn239e, {{"PageStandard", "0"}}), {pattern_page(106, 1199), pattern_page(106, 1199, 1)});
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(count(res.out, bitmap_head(100, 100, 0, 0, 106, 1199)), 2u);
    EXPECT_EQ(res.err_starting("WARNING: "),
              std::vector<std::string>{"WARNING: the page is 106 x 150 mm, the label stock 100 x 100 mm (PageStandard): "
                                       "only the label's part of the page is printed"});

    // A stock number outside the table: the page's own size.
    res = run_label(label_ppd(kn239e, {{"PageStandard", "13"}}), {pattern_page(106, 400)});
    EXPECT_NE(res.out.find(bitmap_head(106, 50, 0, 0, 106, 400)), std::string::npos);
}

// The shipped PPD of a label model: its defaults leave size and density to
// the printer; the job may still pick a label stock.
TEST(LabelPage, ShippedPpdPrintsEveryPageAsALabel)
{
    const std::string ppd = std::string(ZILT_BINARY_DIR) + "/ppd/zilt-kn239e.ppd";
    ASSERT_FALSE(zt::read_file(ppd).empty()) << ppd;
    zt::result res = run_label(ppd, {pattern_page(100, 200), pattern_page(100, 200, 1)}, SIZE_MAX,
                               "PageStandard=5 media=w300h425");
    EXPECT_EQ(res.status, 0) << res.err;
    EXPECT_EQ(res.out, "SIZE 100 mm,180 mm\r\n" + fixed_setup("1,0") + bitmap_head(100, 180, 0, 0, 100, 200) +
                           inverted(0, 100, 0, 200) + print + bitmap_head(100, 180, 0, 0, 100, 200) +
                           inverted(0, 100, 0, 200, 1) + print);
}

// A label job prints every page as its own label, in order, each reported
// to the scheduler as a page.
TEST(LabelPage, ThreePagesGiveThreeLabelsInOrder)
{
    zt::result res = run_label(label_ppd(qav447, upright), {pattern_page(72, 240), pattern_page(72, 160, 1),
                                                            pattern_page(72, 240, 2)});
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.out, fixed_setup("1,0") + bitmap_head(72, 30, 0, 0, 72, 240) + inverted(0, 72, 0, 240) + print +
                           bitmap_head(72, 20, 0, 0, 72, 160) + inverted(0, 72, 0, 160, 1) + print +
                           bitmap_head(72, 30, 0, 0, 72, 240) + inverted(0, 72, 0, 240, 2) + print);
    EXPECT_EQ(res.err_starting("PAGE:"), (std::vector<std::string>{"PAGE: 1 1", "PAGE: 2 1", "PAGE: 3 1"}));
}

// Copies: a queue whose PPD leaves them to the filter prints each page as
// many times as its header asks, with the printer's own PRINT 1,n; when
// CUPS makes the copies as pages (the shipped PPDs) each page prints once.
TEST(LabelPage, CopiesOfEachLabel)
{
    struct row {
        const char *name;
        bool to_filter;
        unsigned copies;
        const char *print, *page;
    } rows[] = {
        {"CUPS makes the copies", false, 3, "PRINT 1,1\r\n", "PAGE: 1 1"},
        {"the filter makes them", true, 3, "PRINT 1,3\r\n", "PAGE: 1 3"},
        {"one copy", true, 1, "PRINT 1,1\r\n", "PAGE: 1 1"},
        {"no count is one", true, 0, "PRINT 1,1\r\n", "PAGE: 1 1"},
        {"CUPS's most", true, 9999, "PRINT 1,9999\r\n", "PAGE: 1 9999"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        std::string ppd = label_ppd(qav447, upright);
        zt::raster_page page = pattern_page(72, 240);
        page.header.NumCopies = r.copies;
        zt::result res = run_label(r.to_filter ? copies_to_filter(ppd) : ppd, {page});
        EXPECT_EQ(res.status, 0);
        EXPECT_EQ(res.out, fixed_setup("1,0") + bitmap_head(72, 30, 0, 0, 72, 240) + inverted(0, 72, 0, 240) + r.print);
        EXPECT_EQ(res.err_starting("PAGE:"), std::vector<std::string>{r.page});
    }

    zt::raster_page page = pattern_page(72, 240);
    page.header.NumCopies = 10000;
    zt::result res = run_label(copies_to_filter(label_ppd(qav447)), {page});
    EXPECT_EQ(res.status, 1);
    EXPECT_EQ(res.out, fixed_setup("0,0"));
    EXPECT_EQ(res.err_starting("ERROR: ZILT raster => label page refused: NumCopies 10000 (at most 9999 copies of a "
                               "label) (cups:")
                  .size(),
              1u)
        << res.err;
}

// A cancel that comes while the page is read still lets that label print
// with its PRINT; the end of the document sends nothing.
TEST(LabelPage, CancelDuringThePagePrintsThatLabel)
{
    zt::job job;
    job.ppd = label_ppd(qav447, upright);
    job.input = zt::write_raster({pattern_page(72, 240)});
    job.sigterm_on_stderr = "DEBUG: process_page start.";
    job.hold_input_at = job.input.size() / 2;
    zt::result res = zt::run_filter(job);
    EXPECT_TRUE(res.sigterm_sent);
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.out, fixed_setup("1,0") + bitmap_head(72, 30, 0, 0, 72, 240) + inverted(0, 72, 0, 240) + print);
    EXPECT_EQ(res.err_starting("DEBUG: Print job was cancelled").size(), 1u) << res.err;
    EXPECT_EQ(res.trace.find("+end_doc start."), std::string::npos);
}

// A cancel inside page 2 of 3: labels 1 and 2 print whole, label 3 is not sent.
TEST(LabelPage, CancelInTheSecondPageEndsTheJobAfterIt)
{
    std::vector<zt::raster_page> pages = {pattern_page(72, 240), pattern_page(72, 240, 1), pattern_page(72, 240, 2)};
    zt::job job;
    job.ppd = label_ppd(qav447, upright);
    job.input = zt::write_raster(pages);
    job.sigterm_on_stderr = "PAGE: 2 1";
    job.hold_input_at = zt::write_raster({pages[0], pages[1]}).size() - 1000;
    zt::result res = zt::run_filter(job);
    EXPECT_TRUE(res.sigterm_sent);
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.out, fixed_setup("1,0") + bitmap_head(72, 30, 0, 0, 72, 240) + inverted(0, 72, 0, 240) + print +
                           bitmap_head(72, 30, 0, 0, 72, 240) + inverted(0, 72, 0, 240, 1) + print);
    EXPECT_EQ(res.err_starting("PAGE:"), (std::vector<std::string>{"PAGE: 1 1", "PAGE: 2 1"}));
    EXPECT_EQ(res.err_starting("DEBUG: Print job was cancelled").size(), 1u) << res.err;
}

// Peak memory in kB of the filter on a raster file, started from a small
// process so that none of the test's own memory counts; -1 when it failed.
long filter_peak_kb(const std::string &ppd, const std::string &raster)
{
    const std::string peak_path = zt::temp_dir() + "/peak";
    pid_t pid = fork();
    if (pid == 0) {
        int out = open("/dev/null", O_RDWR);
        if (out < 0)
            _exit(127);
        dup2(out, 0);
        dup2(out, 1);
        dup2(out, 2);
        setenv("PPD", ppd.c_str(), 1);
        execl(ZILT_PEAK_RSS_PATH, "zilt_peak_rss", peak_path.c_str(), ZILT_FILTER_PATH, "rastertozilt", "1", "user",
              "title", "1", "", raster.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int ws = 0;
    waitpid(pid, &ws, 0);
    if (!WIFEXITED(ws) || WEXITSTATUS(ws) != 0)
        return -1;
    return std::stol("0" + zt::read_file(peak_path));
}

// Every page of a job is read into the same memory: a 50-page job of
// 100 x 150 mm labels peaks where a one-page job does, within a constant far
// below the 6 MB that keeping every page would add.
TEST(LabelPage, MemoryStaysOnePageOverFiftyLabels)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer keeps released memory in quarantine";
#endif
    const std::string ppd = std::string(ZILT_BINARY_DIR) + "/ppd/zilt-kn239e.ppd";
    const zt::raster_page page = pattern_page(100, 1199);
    const long page_kb = 100 * 1199 / 1024;
    auto peak_kb = [&](size_t pages) {
        const std::string path = zt::temp_dir() + "/labels-" + std::to_string(pages) + ".ras";
        zt::write_raster_file(path, std::vector<zt::raster_page>(pages, page));
        return filter_peak_kb(ppd, path);
    };
    const long one = peak_kb(1);
    const long many = peak_kb(50);
    ASSERT_GT(one, 0);
    ASSERT_GT(many, 0);
    std::printf("[ memory   ] 1 label: %ld kB peak, 50 labels: %ld kB peak (a page is %ld kB)\n", one, many, page_kb);
    EXPECT_LE(many, one + 1024) << "50 labels of " << page_kb << " kB each";
}

// A white page is still sent; its bytes all come out as FF.
TEST(LabelPage, WhitePageIsSent)
{
    zt::result res = run_label(label_ppd(kn239e), {zt::receipt_page(800, 100)});
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.out, "SIZE 100 mm,150 mm\r\nDENSITY 8\r\n" + fixed_setup("1,0") +
                           bitmap_head(100, 150, 0, 0, 100, 100) + std::string(100 * 100, '\xFF') + print);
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

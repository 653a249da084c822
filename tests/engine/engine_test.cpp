// The filter's engine driven as another program drives it: its own io, its
// own option record, pages given one row at a time, jobs in parallel
// threads, and fatal conditions caught instead of ending the process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <zilt/types.h>

#include "engine.h"
#include "receipt_output.h"

namespace zt {
namespace {

// What one job sent on each channel of its io.
struct captured {
    std::string out, messages, trace;
    int flushes = 0;
};

struct fatal_exit {
    int status;
};

zilt_engine_io capture_io(captured &c, bool traced = true)
{
    zilt_engine_io io{};
    io.ctx = &c;
    io.write = [](void *ctx, const void *data, size_t size) {
        static_cast<captured *>(ctx)->out.append(static_cast<const char *>(data), size);
    };
    io.flush = [](void *ctx) { ++static_cast<captured *>(ctx)->flushes; };
    io.message = [](void *ctx, const char *line, size_t size) { static_cast<captured *>(ctx)->messages.append(line, size); };
    if (traced)
        io.trace = [](void *ctx, const char *text, size_t size) { static_cast<captured *>(ctx)->trace.append(text, size); };
    io.fatal = [](void *, int status) { throw fatal_exit{status}; };
    return io;
}

// Rows of a page as a driver that is handed one row at a time gets them.
struct pixel_page {
    unsigned bytes_per_line, height;
    std::vector<std::string> rows;
};

pixel_page from_known(const known_page &p)
{
    pixel_page px{p.width_bytes, p.height, {}};
    for (unsigned y = 0; y < p.height; ++y)
        px.rows.push_back(p.row(y));
    return px;
}

// A whole job on `dev`, as the filter's run does it, with the pages given
// row by row.
void drive(zilt_dev_t *dev, const std::vector<pixel_page> &pages)
{
    start_doc(dev);
    if (dev->devoptions->printer_class & ZILT_CLASS_ESCPOS) {
        for (const pixel_page &p : pages) {
            start_page(dev);
            receipt_page_start(dev, p.bytes_per_line, p.height, 1);
            for (const std::string &row : p.rows)
                receipt_page_row(dev, reinterpret_cast<const unsigned char *>(row.data()));
            receipt_page_end(dev);
            end_page(dev);
        }
    } else {
        for (const pixel_page &p : pages) {
            label_page_start(dev, p.bytes_per_line, p.height, 1);
            for (const std::string &row : p.rows)
                label_page_row(dev, reinterpret_cast<const unsigned char *>(row.data()));
            label_page_end(dev);
        }
    }
    end_job(dev);
}

// The job of `pages` on the device object a PPD gives, through `io`.
void run_on_ppd(const std::string &ppd, const std::string &options, const std::vector<pixel_page> &pages,
                const zilt_engine_io &io)
{
    setenv("PPD", ppd.c_str(), 1);
    std::string opt = options;
    zilt_dev_t *dev = nullptr;
    {
        zilt_engine_bind scope(&io);
        ASSERT_EQ(zilt_printer_dev_creator(opt.data(), &dev), 0);
    }
    drive(dev, pages);
    zilt_printer_dev_destroy(dev);
}

std::vector<raster_page> rasters(const std::vector<known_page> &pages)
{
    std::vector<raster_page> r;
    for (const known_page &p : pages)
        r.push_back(p.raster());
    return r;
}

struct same_as_filter_case {
    const char *ppd;
    const char *options;
    std::vector<known_page> pages;
};

// Rows given one at a time come out exactly as the filter prints the same
// pages read in strips from a raster stream: runs split at the same strip
// borders, the same narrowing, feeds, cuts and label bitmap.
TEST(Engine, RowsComeOutAsTheFilterPrintsThem)
{
    const std::vector<same_as_filter_case> cases = {
        {"out-rk310.ppd", "", {page_inked(72, 70, 10, 50, 40), page_inked(72, 30, 0, 30, 72)}},
        {"out-rk310.ppd", "Formfeed=3 CutPaperLength=4", {page_inked(72, 300, 5, 290, 60)}},
        {"out-rk310-pagemode.ppd", "", {page_inked(72, 100, 20, 60, 72)}},
        {"out-gx12.ppd", "", {page_inked(72, 50, 3, 40, 30)}},
        {"opts-pagecut.ppd", "", {page_inked(72, 200, 0, 200, 10)}},
        {"label-kn239e.ppd", "PageStandard=3 SetDensity=5 HoriLength=2", {page_inked(72, 240, 0, 120, 72),
                                                                         page_inked(72, 240, 0, 240, 72)}},
    };
    for (const same_as_filter_case &c : cases) {
        SCOPED_TRACE(std::string(c.ppd) + " [" + c.options + "]");
        result filter = run_filter(receipt_job_on(fixture(c.ppd), c.options, rasters(c.pages)));
        ASSERT_EQ(filter.status, 0) << filter.err;
        ASSERT_FALSE(filter.out.empty());

        captured got;
        std::vector<pixel_page> pages;
        for (const known_page &p : c.pages)
            pages.push_back(from_known(p));
        run_on_ppd(fixture(c.ppd), c.options, pages, capture_io(got));
        EXPECT_EQ(to_hex(got.out), to_hex(filter.out));
        EXPECT_GT(got.flushes, 0);
    }
}

// The catalogue profile alone makes the option record, without a PPD: an
// RK310 (72 bytes, cutter 15 mm below the print line) at the job defaults.
TEST(Engine, OptionRecordFromTheCatalogueProfile)
{
    captured got;
    const zilt_engine_io io = capture_io(got, /*traced=*/false);
    zilt_printer_option_t o;
    ASSERT_EQ(zilt_engine_profile(&o, "ZILT RK310", &io), ZILT_SUCCESS);
    EXPECT_EQ(o.printer_width, 72);
    EXPECT_EQ(ZILT_CLASS_MODEL_ID(o.printer_class), static_cast<uint32_t>(o.printer_model));
    EXPECT_FLOAT_EQ(o.cut_spacing, 15.0f);
    EXPECT_EQ(o.speed, -1);

    zilt_dev_t *dev = nullptr;
    ASSERT_EQ(zilt_printer_dev_open(&o, &io, &dev), 0);
    const known_page page = page_inked(72, 30, 10, 30, 40);
    drive(dev, {from_known(page)});
    zilt_printer_dev_destroy(dev);

    // 10 blank rows fed, the dot rows in two strips of 14 and 6 rows at the
    // inked width, then the closing feed to the cutter (half of 15 mm in rows
    // of 1/16 mm) and the cut.
    EXPECT_EQ(to_hex(got.out), to_hex(white_feed(10) + bands(page, {{10, 14, 40}, {24, 6, 40}}) + white_feed(120) +
                                      cut(0)));
    EXPECT_NE(got.messages.find("DEBUG: \tlastStripBlanksHeight:0. (cups:"), std::string::npos) << got.messages;
    EXPECT_TRUE(got.trace.empty());

    EXPECT_EQ(zilt_engine_profile(&o, "ZILT NO-SUCH-MODEL", &io), ZILT_ERR_UNKNOWN_MODEL);
    EXPECT_EQ(zilt_printer_dev_open(nullptr, &io, &dev), ZILT_ERR_PARAM);
}

// The job's option record on an RK310 profile (72 bytes, cutter 15 mm,
// rows of 1/16 mm), with `set` applied, printing `pages`.
std::string print_on_rk310(const std::function<void(zilt_printer_option_t &)> &set, const std::vector<known_page> &pages)
{
    captured got;
    const zilt_engine_io io = capture_io(got, /*traced=*/false);
    zilt_printer_option_t o;
    EXPECT_EQ(zilt_engine_profile(&o, "ZILT RK310", &io), ZILT_SUCCESS);
    set(o);
    zilt_dev_t *dev = nullptr;
    EXPECT_EQ(zilt_printer_dev_open(&o, &io, &dev), 0);
    std::vector<pixel_page> px;
    for (const known_page &p : pages)
        px.push_back(from_known(p));
    drive(dev, px);
    zilt_printer_dev_destroy(dev);
    return got.out;
}

// Blank paper at the ends of a page: skipped at the top, dropped or fed at
// the bottom, as the paper reduction asks.
TEST(Engine, PaperReductionSkipsTheBlankRowsItNames)
{
    // 10 blank rows, 30 rows of dots (strips of 24 rows), 20 blank rows.
    const known_page page = page_inked(72, 60, 10, 40, 40);
    const std::string dots = bands(page, {{10, 14, 40}, {24, 16, 40}});
    const struct {
        int reduction;
        std::string expect;
    } cases[] = {
        {ZILT_REDUCTION_UNSET, white_feed(10) + dots},
        {ZILT_REDUCTION_NONE, white_feed(10) + dots + white_feed(20)},
        {ZILT_REDUCTION_TOP, dots + white_feed(20)},
        {ZILT_REDUCTION_BOTTOM, white_feed(10) + dots},
        {ZILT_REDUCTION_BOTH, dots},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reduction);
        std::string out = print_on_rk310([&](zilt_printer_option_t &o) {
            o.formfeed = 0;
            o.paperreduction = c.reduction;
        }, {page});
        EXPECT_EQ(to_hex(out), to_hex(c.expect));
    }
    // A page with no dots at all makes no paper once the top is skipped.
    EXPECT_EQ(print_on_rk310([](zilt_printer_option_t &o) {
        o.formfeed = 0;
        o.paperreduction = ZILT_REDUCTION_TOP;
    }, {page_inked(72, 60, 0, 0, 0)}), "");
}

// The cut placed on every page falls 15 mm (120 rows) into the paper the
// page puts out: the blank rows skipped at its top do not count.
TEST(Engine, PageCutCountsOnlyThePaperFed)
{
    // 50 blank rows, then dots to the page's end (row 200).
    const known_page page = page_inked(72, 200, 50, 200, 8);
    auto every_page = [](int reduction) {
        return [reduction](zilt_printer_option_t &o) {
            o.formfeed = 3;
            o.is_page_cut = 1;
            o.paperreduction = reduction;
        };
    };
    const std::string closing = white_feed(120) + cut(0);
    // As always: 50 rows fed, the cut before raster row 120.
    EXPECT_EQ(to_hex(print_on_rk310(every_page(ZILT_REDUCTION_UNSET), {page})),
              to_hex(white_feed(50) + bands(page, {{50, 22, 8}, {72, 24, 8}, {96, 23, 8}}) + cut(0) +
                     bands(page, {{119, 1, 8}, {120, 24, 8}, {144, 24, 8}, {168, 24, 8}, {192, 8, 8}}) + closing));
    // Top skipped: the cut after 119 rows of dots, row 169.
    EXPECT_EQ(to_hex(print_on_rk310(every_page(ZILT_REDUCTION_BOTH), {page})),
              to_hex(bands(page, {{50, 22, 8}, {72, 24, 8}, {96, 24, 8}, {120, 24, 8}, {144, 24, 8}, {168, 1, 8}}) +
                     cut(0) + bands(page, {{169, 23, 8}, {192, 8, 8}}) + closing));
}

// A label job of another program: every page a label with its own PRINT,
// copies as the printer's PRINT 1,n, the label turned and the media
// tracking from the option record.
TEST(Engine, LabelPagesCopiesAndSetupFromTheOptionRecord)
{
    captured got;
    const zilt_engine_io io = capture_io(got, /*traced=*/false);
    zilt_printer_option_t o;
    ASSERT_EQ(zilt_engine_profile(&o, "ZILT KN239E", &io), ZILT_SUCCESS);
    o.qavturn = 1;
    o.mediatracking = 1;
    o.mediagap = 3;
    zilt_dev_t *dev = nullptr;
    ASSERT_EQ(zilt_printer_dev_open(&o, &io, &dev), 0);
    start_doc(dev);
    const std::string row(100, '\x0F');
    for (unsigned copies : {2u, 0u}) {
        label_page_start(dev, 100, 80, 1);
        label_page_copies(dev, copies);
        for (int y = 0; y < 80; ++y)
            label_page_row(dev, reinterpret_cast<const unsigned char *>(row.data()));
        label_page_end(dev);
    }
    end_job(dev);
    zilt_printer_dev_destroy(dev);

    const std::string label = "SIZE 100 mm, 10 mm\r\n \t\tDIRECTION 1,0\r\n";
    EXPECT_EQ(got.out.find("GAP 3 mm,0 mm\r\nDIRECTION 0,0\r\n"), 0u) << got.out.substr(0, 200);
    const size_t first = got.out.find(label), second = got.out.rfind(label);
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(first, second) << "two labels";
    EXPECT_EQ(got.out.substr(second - 11, 11), "PRINT 1,2\r\n");
    EXPECT_EQ(got.out.substr(got.out.size() - 11), "PRINT 1,1\r\n");
}

// Silenced channels stay silent: nothing reaches standard error or the
// filter's trace file, and the printer bytes still come.
TEST(Engine, SilencedChannelsWriteNothing)
{
    unlink(trace_path().c_str());
    std::string err_file = temp_dir() + "/stderr";
    int saved = dup(2);
    int fd = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    dup2(fd, 2);
    close(fd);

    captured got;
    zilt_engine_io io = capture_io(got, /*traced=*/false);
    io.message = nullptr;
    zilt_printer_option_t o;
    zilt_engine_profile(&o, "ZILT KN239E", &io);
    zilt_dev_t *dev = nullptr;
    zilt_printer_dev_open(&o, &io, &dev);
    drive(dev, {from_known(page_inked(72, 16, 0, 16, 72))});
    zilt_printer_dev_destroy(dev);

    dup2(saved, 2);
    close(saved);
    EXPECT_EQ(read_file(err_file), "");
    EXPECT_EQ(access(trace_path().c_str(), F_OK), -1);
    EXPECT_NE(got.out.find("BITMAP 0,0,72,16,1,"), std::string::npos);
    EXPECT_EQ(got.out.substr(got.out.size() - 11), "PRINT 1,1\r\n");
}

// A page the engine refuses ends in the io's fatal hook with status 1 and
// the two ERROR lines; the caller unwinds, nothing of the page was sent,
// and the device object can still be destroyed.
TEST(Engine, FatalConditionsReachTheHook)
{
    struct fatal_case {
        const char *identity;
        unsigned bytes_per_line, height, bits;
        const char *says;
    };
    const fatal_case cases[] = {
        {"ZILT RK310", 72 * 24 + 1, 10, 1, "page refused: cupsBytesPerLine 1729, cupsBitsPerPixel 1"},
        {"ZILT RK310", 72, 10, 8, "page refused: cupsBytesPerLine 72, cupsBitsPerPixel 8"},
        {"ZILT KN239E", 1001, 10, 1, "label page of 1001 bytes per line x 10 rows is too large"},
        {"ZILT KN239E", 72, 10, 2, "label page refused: cupsBitsPerPixel 2"},
    };
    for (const fatal_case &c : cases) {
        SCOPED_TRACE(c.says);
        captured got;
        const zilt_engine_io io = capture_io(got);
        zilt_printer_option_t o;
        ASSERT_EQ(zilt_engine_profile(&o, c.identity, &io), ZILT_SUCCESS);
        zilt_dev_t *dev = nullptr;
        ASSERT_EQ(zilt_printer_dev_open(&o, &io, &dev), 0);
        start_doc(dev);
        const size_t before = got.out.size();
        int status = -1;
        try {
            if (o.printer_class & ZILT_CLASS_ESCPOS)
                receipt_page_start(dev, c.bytes_per_line, c.height, c.bits);
            else
                label_page_start(dev, c.bytes_per_line, c.height, c.bits);
        } catch (const fatal_exit &e) {
            status = e.status;
        }
        zilt_printer_dev_destroy(dev);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(got.out.size(), before);
        EXPECT_NE(got.messages.find(std::string("ERROR: ZILT raster => ") + c.says), std::string::npos) << got.messages;
        EXPECT_NE(got.messages.find("ERROR: ZILT raster => errno: "), std::string::npos);
    }
}

// Jobs of different printers in parallel threads, each with its own io, come
// out as the same jobs run one after another: no job's bytes, messages or
// trace reach another.
TEST(Engine, JobsInParallelThreadsStayApart)
{
    struct job_spec {
        const char *identity;
        const char *options;  // set on the record as a driver would
        known_page page;
    };
    const std::vector<job_spec> specs = {
        {"ZILT RK310", "", page_inked(72, 200, 10, 150, 50)},
        {"DOVREK GX12", "", page_inked(72, 90, 5, 80, 72)},
        {"ZILT KN239E", "", page_inked(72, 160, 0, 100, 60)},
        {"ZILT RK310", "cut", page_inked(72, 300, 0, 300, 20)},
    };
    auto run_one = [](const job_spec &s, captured &got) {
        const zilt_engine_io io = capture_io(got);
        zilt_printer_option_t o;
        zilt_engine_profile(&o, s.identity, &io);
        if (std::string(s.options) == "cut") {
            o.formfeed = 3;
            o.is_page_cut = 1;
            o.finalcut = 2;
        }
        zilt_dev_t *dev = nullptr;
        zilt_printer_dev_open(&o, &io, &dev);
        drive(dev, {from_known(s.page), from_known(s.page)});
        zilt_printer_dev_destroy(dev);
    };
    auto mask_addresses = [](std::string t) {
        // The trace shows the addresses of rows and buffers, which differ per job.
        for (const std::string key : {"pData:", "info:"})
            for (size_t at = 0; (at = t.find(key, at)) != std::string::npos;) {
                at += key.size();
                size_t end = t.find_first_of(",) ", at);
                t.replace(at, end - at, "ADDR");
            }
        return t;
    };

    std::vector<captured> alone(specs.size());
    for (size_t i = 0; i < specs.size(); ++i)
        run_one(specs[i], alone[i]);

    constexpr int ROUNDS = 10;
    std::vector<std::vector<captured>> parallel(specs.size(), std::vector<captured>(ROUNDS));
    std::vector<std::thread> threads;
    for (size_t i = 0; i < specs.size(); ++i)
        threads.emplace_back([&, i] {
            for (int r = 0; r < ROUNDS; ++r)
                run_one(specs[i], parallel[i][r]);
        });
    for (std::thread &t : threads)
        t.join();

    for (size_t i = 0; i < specs.size(); ++i) {
        SCOPED_TRACE(specs[i].identity);
        ASSERT_FALSE(alone[i].out.empty());
        for (int r = 0; r < ROUNDS; ++r) {
            EXPECT_EQ(parallel[i][r].out, alone[i].out);
            EXPECT_EQ(parallel[i][r].messages, alone[i].messages);
            EXPECT_EQ(mask_addresses(parallel[i][r].trace), mask_addresses(alone[i].trace));
        }
    }
}

}  // namespace
}  // namespace zt

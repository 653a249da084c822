// Receipt pages cut into strips, dot runs and blank runs, and the per-page
// cut: what the page processor hands the band output, read from the trace.
#include <cstring>
#include <functional>
#include <sstream>

#include "filter_fixture.h"

namespace zt {
namespace {

// The band-output calls of each page, as "D<rows>" (a dot run), "B<rows>"
// (a blank feed) and "C" (a cut), in the order the page processor made them.
std::vector<std::string> page_calls(const std::string &trace)
{
    std::vector<std::string> pages;
    std::istringstream in(trace);
    std::string line, calls;
    bool inside = false;
    int n = 0;
    auto add = [&](char kind, int rows) {
        if (!calls.empty())
            calls += ' ';
        calls += kind;
        if (rows >= 0)
            calls += std::to_string(rows);
    };
    while (std::getline(in, line)) {
        if (line == "DEBUG: process_page start.") {
            inside = true;
            calls.clear();
        } else if (inside && line.rfind("-process_page finished", 0) == 0) {
            inside = false;
            pages.push_back(calls);
        } else if (inside && sscanf(line.c_str(), "+print_dotline(pData:%*d,dwWidthBytes:%*d,dwHeight:%d) start.", &n) == 1) {
            add('D', n);
        } else if (inside && sscanf(line.c_str(), "+print_blank(blank_counter:%d) start.", &n) == 1) {
            add('B', n);
        } else if (inside && line.rfind("+print_cut_page(", 0) == 0) {
            add('C', -1);
        }
    }
    return pages;
}

// Blank rows each page left unsent at its bottom, from the scheduler log.
std::vector<int> held_blanks(const result &r)
{
    std::vector<int> held;
    for (const std::string &l : r.err_lines) {
        int n;
        if (sscanf(l.c_str(), "DEBUG: \tlastStripBlanksHeight:%d. (cups:", &n) == 1)
            held.push_back(n);
    }
    return held;
}

struct page_case {
    const char *name;
    unsigned height;
    std::function<bool(unsigned y)> dark;  // 0-based rows with dots
    const char *calls;
    int held;
};

// Pages as wide as the printer, so a strip holds 24 rows.
TEST_F(FilterTest, RowsAreSentAsDotRunsPerStripAndBlankRunsBeforeTheNextDots)
{
    const unsigned dots = 8 * static_cast<unsigned>(printer_width());
    const page_case cases[] = {
        {"worked example", 60, [](unsigned y) { return y >= 10 && y < 50; }, "B10 D14 D24 D2", 10},
        {"blank page", 100, [](unsigned) { return false; }, "", 100},
        {"last row has dots", 60, [](unsigned y) { return y >= 50; }, "B50 D10", 0},
        {"short last strip", 50, [](unsigned) { return true; }, "D24 D24 D2", 0},
        {"run on a strip border", 60, [](unsigned y) { return y >= 24 && y < 48; }, "B24 D24", 12},
        {"run one row later", 60, [](unsigned y) { return y >= 25 && y < 49; }, "B25 D23 D1", 11},
        {"alternating runs", 15, [](unsigned y) { return y < 5 || y >= 10; }, "D5 B5 D5", 0},
        {"blank run across strips", 80, [](unsigned y) { return y < 2 || y >= 70; }, "D2 B68 D2 D8", 0},
        {"single row", 1, [](unsigned) { return true; }, "D1", 0},
    };
    for (const page_case &c : cases) {
        SCOPED_TRACE(c.name);
        result r = run_filter(receipt_job(write_raster({receipt_page(dots, c.height, rows_where(c.dark))})));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(page_calls(r.trace), std::vector<std::string>{c.calls});
        EXPECT_EQ(held_blanks(r), std::vector<int>{c.held});
    }
}

TEST_F(FilterTest, WorkedExampleGoesToThePrinterAsFeedThenNarrowedBands)
{
    const int width = printer_width();
    // Rows 11 to 50 carry dots in their first 5 bytes only.
    auto page = receipt_page(8 * width, 60, [](unsigned y, uint8_t *row, unsigned) {
        if (y >= 10 && y < 50)
            std::memset(row, 0x81, 5);
    });
    result r = run_filter(receipt_job(write_raster({page})));
    ASSERT_EQ(r.status, 0) << r.err;
    auto band = [](int rows) {
        return hex_bytes("1d 76 30 00 05 00") + std::string(1, static_cast<char>(rows)) + std::string(1, '\0') +
               std::string(static_cast<size_t>(5 * rows), '\x81');
    };
    std::string want = hex_bytes("1d 76 30 00 01 00 0a 00") + std::string(10, '\0') + band(14) + band(24) + band(2);
    EXPECT_EQ(to_hex(r.out.substr(0, want.size())), to_hex(want));

    // The trace holds every byte sent, one hex line per block, unsigned.
    EXPECT_NE(r.trace.find("+print_blank(blank_counter:10) start.\n"
                           "+write_bytes start(data_size:8):\n"
                           "0x1d 0x76 0x30 0x0 0x1 0x0 0xa 0x0 \n"
                           "-write_bytes finished(writed:1).\n"
                           "+write_bytes start(data_size:10):\n"
                           "0x0 0x0 0x0 0x0 0x0 0x0 0x0 0x0 0x0 0x0 \n"
                           "-write_bytes finished(writed:1).\n"),
              std::string::npos);
    std::string rows = "+write_bytes start(data_size:70):\n";
    for (int i = 0; i < 14 * 5; ++i)
        rows += "0x81 ";
    rows += "\n-write_bytes finished(writed:1).\n";
    EXPECT_NE(r.trace.find(rows), std::string::npos);
}

TEST_F(FilterTest, DotsBeyondThePrintersWidthStillMakeADataRow)
{
    const int width = printer_width();
    auto page = receipt_page(8 * (width + 8), 10, [width](unsigned, uint8_t *row, unsigned) { row[width + 4] = 1; });
    result r = run_filter(receipt_job(write_raster({page})));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(page_calls(r.trace), std::vector<std::string>{"D10"});
    EXPECT_EQ(held_blanks(r), std::vector<int>{0});
}

TEST_F(FilterTest, EveryPageStartsWithoutTheBlankRowsOfThePageBefore)
{
    const unsigned dots = 8 * static_cast<unsigned>(printer_width());
    auto tail_blank = receipt_page(dots, 40, rows_where([](unsigned y) { return y < 10; }));
    result r = run_filter(receipt_job(write_raster({tail_blank, tail_blank})));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(page_calls(r.trace), (std::vector<std::string>{"D10", "D10"}));
    EXPECT_EQ(held_blanks(r), (std::vector<int>{30, 30}));
}

// With a cut on every page (Formfeed=3) the RK310's cutter 15 mm from the
// print line puts the cut right before row 120 of each page.
TEST_F(FilterTest, PageCutSplitsTheRunsAtTheCutterRow)
{
    const unsigned dots = 8 * static_cast<unsigned>(printer_width());
    const page_case cases[] = {
        {"dots throughout", 130, [](unsigned) { return true; }, "D24 D24 D24 D24 D23 C D1 D10", 0},
        {"blank page", 200, [](unsigned) { return false; }, "B119 C", 81},
        {"page shorter than the cut row", 100, [](unsigned) { return true; }, "D24 D24 D24 D24 D4", 0},
        {"only blanks pending at the cut", 144, [](unsigned y) { return y < 100 || y >= 130; },
         "D24 D24 D24 D24 D4 B19 C B11 D14", 0},
    };
    for (const page_case &c : cases) {
        SCOPED_TRACE(c.name);
        result r = run_filter(
            receipt_job(write_raster({receipt_page(dots, c.height, rows_where(c.dark))}), "Formfeed=3"));
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(dumped(r, "is_page_cut"), "YES");
        ASSERT_EQ(dumped(r, "cut_spacing"), "15.000000");
        EXPECT_EQ(page_calls(r.trace), std::vector<std::string>{c.calls});
        EXPECT_EQ(held_blanks(r), std::vector<int>{c.held});
    }
}

// The blank rows that end the last page are fed before the document ends
// only in page mode.
TEST_F(FilterTest, LastPagesBlankRowsAreFedOnlyInPageMode)
{
    const unsigned dots = 8 * static_cast<unsigned>(printer_width());
    bytes input = write_raster({receipt_page(dots, 64, rows_where([](unsigned y) { return y < 24; }))});
    for (bool pagemode : {true, false}) {
        job j = receipt_job(input);
        j.ppd = write_ppd(dir, "ZILT RK310", {{"pagemode", pagemode ? "True" : "False"}});
        result r = run_filter(j);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string before = std::string("\tbefore end_doc,lastStripBlanksHeight:40,pagemode:") +
                             (pagemode ? "YES" : "NO") + ".\n";
        size_t at = r.trace.find(before);
        ASSERT_NE(at, std::string::npos) << pagemode;
        std::string fed = "print lastStripBlanksHeight:40.\n+print_blank(blank_counter:40) start.\n";
        EXPECT_EQ(r.trace.compare(at + before.size(), fed.size(), fed) == 0, pagemode);
        EXPECT_NE(r.trace.find("end_docing.\n", at), std::string::npos);
    }
}

// A page is read strip by strip: a hundred times the rows costs no memory.
TEST_F(FilterTest, MemoryDoesNotGrowWithPageHeight)
{
    const unsigned dots = 8 * static_cast<unsigned>(printer_width());
    auto text_rows = rows_where([](unsigned y) { return y % 32 < 20; });
    std::string path = dir + "/tall.ras";
    write_raster_file(path, {receipt_page(dots, 100000, text_rows)});
    job tall = receipt_job({});
    tall.args.push_back(path);
    result big = run_filter(tall);
    result small = run_filter(receipt_job(write_raster({receipt_page(dots, 1000, text_rows)})));
    ASSERT_EQ(big.status, 0) << big.err;
    ASSERT_EQ(small.status, 0) << small.err;
    // The page alone is 7 MB; allow for page cache noise, not for the page.
    EXPECT_LT(big.max_rss_kb - small.max_rss_kb, 1024) << big.max_rss_kb << " vs " << small.max_rss_kb;
}

}  // namespace
}  // namespace zt

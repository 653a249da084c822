// Page progress for the scheduler: "ATTR: job-media-progress=N" lines, from
// 0 to 100 on every page, in steps of ten within a long page.
#include <cstdlib>

#include "filter_fixture.h"

namespace zt {
namespace {

const std::string kProgress = "ATTR: job-media-progress=";

// The progress values of each page, split at the "PAGE:" lines.
std::vector<std::vector<int>> progress_by_page(const result &r)
{
    std::vector<std::vector<int>> pages;
    for (const std::string &line : r.err_lines) {
        if (line.rfind("PAGE:", 0) == 0)
            pages.emplace_back();
        if (line.rfind(kProgress, 0) == 0) {
            if (pages.empty())
                pages.emplace_back();
            pages.back().push_back(std::atoi(line.c_str() + kProgress.size()));
        }
    }
    return pages;
}

TEST_F(FilterTest, EveryPageReportsItsProgressFromZeroToAHundred)
{
    int width = printer_width() * 8;
    auto inked = rows_where([](unsigned y) { return y % 50 < 20; });
    // A long page of 2400 rows is sent in 100 strips; a short one in one.
    result r = run_filter(receipt_job(write_raster({receipt_page(width, 2400, inked), receipt_page(width, 10, inked),
                                                    receipt_page(width, 1)})));
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::vector<int>> pages = progress_by_page(r);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0], (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(pages[1], (std::vector<int>{0, 100}));
    EXPECT_EQ(pages[2], (std::vector<int>{0, 100}));
    // The scheduler's other lines stay as they were.
    EXPECT_EQ(r.err_starting("PAGE:"), (std::vector<std::string>{"PAGE: 1 1", "PAGE: 2 1", "PAGE: 3 1"}));
    EXPECT_EQ(r.err_lines.back(), "DEBUG: rastertozilt filter finished (cups:successful-ok)");
}

TEST_F(FilterTest, ACancelledJobEndsThePageItReportedOn)
{
    int width = printer_width() * 8;
    raster_page first = receipt_page(width, 2400, rows_where([](unsigned) { return true; }));
    job j = receipt_job(write_raster({first, receipt_page(width, 2400)}));
    // The second page's header comes only after the signal.
    j.hold_input_at = write_raster({first}).size();
    j.sigterm_on_stderr = kProgress + "50";
    result r = run_filter(j);
    ASSERT_TRUE(r.sigterm_sent);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::vector<int>> pages = progress_by_page(r);
    ASSERT_EQ(pages.size(), 1u) << "the next page is not started";
    EXPECT_EQ(pages[0].back(), 100);
}

TEST_F(FilterTest, EveryLabelReportsItsProgress)
{
    job j;
    j.ppd = write_ppd(dir, "ZILT KN239E");
    j.input = write_raster({receipt_page(800, 400, rows_where([](unsigned y) { return y < 100; })),
                            receipt_page(800, 400)});
    result r = run_filter(j);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(progress_by_page(r), (std::vector<std::vector<int>>{{0, 100}, {0, 100}}));
}

}  // namespace
}  // namespace zt
